#include "BackdropArtwork.h"

#include <cmath>
#include <vector>

namespace artwork
{
namespace
{
using juce::Colour;

/** A soft radial glow: full `colour` at the centre fading to nothing at `radius`,
    squashed vertically by `aspect` and turned by `angle` (radians). */
void glow (juce::Graphics& g, juce::Point<float> centre, float radius, Colour colour, float aspect = 1.0f,
           float angle = 0.0f)
{
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (1.0f, aspect).rotated (angle).translated (centre));
    juce::ColourGradient fade (colour, 0.0f, 0.0f, colour.withAlpha (0.0f), radius, 0.0f, true);
    fade.addColour (0.35, colour.withMultipliedAlpha (0.55f));
    fade.addColour (0.7, colour.withMultipliedAlpha (0.15f));
    g.setGradientFill (fade);
    g.fillEllipse (-radius, -radius, 2.0f * radius, 2.0f * radius);
}

/** An out-of-focus highlight: a disc with a flat body and a slightly brighter,
    soft rim, the way a wide-open lens renders a small light. */
void bokeh (juce::Graphics& g, juce::Point<float> centre, float radius, Colour colour)
{
    juce::ColourGradient disc (colour.withMultipliedAlpha (0.7f), centre.x, centre.y, colour.withAlpha (0.0f),
                               centre.x + radius, centre.y, true);
    disc.addColour (0.8, colour);
    disc.addColour (0.92, colour.withMultipliedAlpha (0.6f));
    g.setGradientFill (disc);
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}

/** The room: warm dark wall, a lamp's falloff and a band of haze where the
    light meets the shadow. */
void paintScene (juce::Graphics& g, float w, float h)
{
    juce::ColourGradient wall (Colour (0xff2b1e16), 0.0f, 0.0f, Colour (0xff0a0a0c), 0.0f, h, false);
    wall.addColour (0.22, Colour (0xff21170f));
    wall.addColour (0.45, Colour (0xff120e0c));
    g.setGradientFill (wall);
    g.fillAll();

    glow (g, { 0.68f * w, 0.16f * h }, 0.55f * w, Colour (0xffb06a34).withAlpha (0.32f), 0.55f);
    glow (g, { 0.3f * w, 0.26f * h }, 0.4f * w, Colour (0xff7a4a2c).withAlpha (0.22f), 0.35f);
    glow (g, { 0.5f * w, 0.33f * h }, 0.7f * w, Colour (0xff9c6a45).withAlpha (0.1f), 0.12f);
}

/** Out-of-focus lights scattered along the upper third, like a shelf of
    small lamps and reflections behind the machine. */
void paintBokeh (juce::Graphics& g, float w, float h, juce::Random& random)
{
    const Colour tints[] = { Colour (0xffffb25c), Colour (0xffffd39a), Colour (0xffe9874a), Colour (0xfff6e2c4) };
    for (int i = 0; i < 64; ++i)
    {
        const float x = random.nextFloat() * w;
        // Lights gather around a third of the way down and thin out towards the top.
        const float y = (0.05f + 0.3f * std::sqrt (random.nextFloat())) * h;
        const float depth = random.nextFloat(); // far lights are small and faint
        const float radius = (6.0f + 58.0f * depth * depth) * w / 1536.0f;
        const float alpha = (0.04f + 0.1f * random.nextFloat()) * (1.15f - y / (0.45f * h)) * (0.6f + 0.4f * depth);
        bokeh (g, { x, y }, radius, tints[random.nextInt (4)].withAlpha (juce::jlimit (0.0f, 1.0f, alpha)));
    }
}

/** Film light leaks: a red-orange burn entering from the left edge, an amber
    streak across the top right, and a faint magenta lift in the corner. */
void paintLeaks (juce::Graphics& g, float w, float h)
{
    glow (g, { -0.04f * w, 0.12f * h }, 0.42f * w, Colour (0xffff4e1a).withAlpha (0.42f), 1.3f);
    glow (g, { 0.02f * w, 0.02f * h }, 0.22f * w, Colour (0xffffa24a).withAlpha (0.35f));
    glow (g, { 0.86f * w, 0.04f * h }, 0.38f * w, Colour (0xffffb45a).withAlpha (0.28f), 0.22f, -0.35f);
    glow (g, { 1.02f * w, 0.0f }, 0.2f * w, Colour (0xffff6a6a).withAlpha (0.16f));
    glow (g, { 0.62f * w, 0.2f * h }, 0.6f * w, Colour (0xffffc98a).withAlpha (0.07f), 0.08f, 0.42f);
}

/** Weighs the lower two thirds down into shadow and closes the corners. */
void paintShadows (juce::Graphics& g, float w, float h)
{
    juce::ColourGradient floor (Colour (0x00050506), 0.0f, 0.18f * h, Colour (0xf2050506), 0.0f, h, false);
    floor.addColour (0.15, Colour (0x22050506));
    floor.addColour (0.3, Colour (0x70050506));
    floor.addColour (0.45, Colour (0xb8050506));
    floor.addColour (0.7, Colour (0xdd050506));
    g.setGradientFill (floor);
    g.fillRect (0.0f, 0.18f * h, w, 0.82f * h);

    juce::ColourGradient vignette (Colour (0x00000000), 0.5f * w, 0.3f * h, Colour (0xb0000000), 0.5f * w - 0.78f * w,
                                   0.3f * h, true);
    vignette.addColour (0.55, Colour (0x00000000));
    vignette.addColour (0.8, Colour (0x55000000));
    g.setGradientFill (vignette);
    g.fillAll();
}

/** Film grain: gaussian noise softened over a pixel or two, stronger in the
    mid-tones than in the blacks, with a touch of colour. Also dithers the
    gradients so the JPEG shows no bands. */
void addGrain (juce::Image& image, juce::Random& random)
{
    const int w = image.getWidth();
    const int h = image.getHeight();
    std::vector<float> noise (static_cast<size_t> (w * h));
    for (auto& n : noise)
        n = random.nextFloat() + random.nextFloat() + random.nextFloat() - 1.5f;

    // A 3-tap blur in each direction gives the grain its clumped look.
    std::vector<float> soft (noise.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto at = [&] (int xx, int yy)
            { return noise[static_cast<size_t> (juce::jlimit (0, h - 1, yy) * w + juce::jlimit (0, w - 1, xx))]; };
            soft[static_cast<size_t> (y * w + x)] = 0.4f * at (x, y) + 0.15f * (at (x - 1, y) + at (x + 1, y) + at (x, y - 1) + at (x, y + 1));
        }

    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            const float luma = (0.2126f * c.getFloatRed() + 0.7152f * c.getFloatGreen() + 0.0722f * c.getFloatBlue());
            const float amount = 0.022f + 0.1f * luma * (1.0f - luma);
            const float n = soft[static_cast<size_t> (y * w + x)] * amount;
            const float tint = 0.25f * (random.nextFloat() - 0.5f) * amount;
            const auto channel = [] (float v) { return static_cast<juce::uint8> (juce::jlimit (0.0f, 255.0f, 255.0f * v + 0.5f)); };
            pixels.setPixelColour (x, y, Colour (channel (c.getFloatRed() + n + tint), channel (c.getFloatGreen() + n),
                                                 channel (c.getFloatBlue() + n - tint)));
        }
}

/** A few specks of dust caught in the highlights. */
void paintDust (juce::Graphics& g, float w, float h, juce::Random& random)
{
    for (int i = 0; i < 24; ++i)
    {
        const float x = random.nextFloat() * w;
        const float y = random.nextFloat() * 0.4f * h;
        const float r = 0.6f + 1.4f * random.nextFloat();
        g.setColour (Colour (0xfff3e7d8).withAlpha (0.05f + 0.12f * random.nextFloat()));
        g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
    }
}
} // namespace

juce::Image paintBackdrop (int width, int height, juce::int64 seed)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Random random (seed);
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);
    {
        juce::Graphics g (image);
        paintScene (g, w, h);
        paintBokeh (g, w, h, random);
        paintLeaks (g, w, h);
        paintDust (g, w, h, random);
        paintShadows (g, w, h);
    }
    addGrain (image, random);
    return image;
}
} // namespace artwork
