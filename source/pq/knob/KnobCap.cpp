/*
 * Paints a knob's cap and supplies its picture at the pixel size needed. drawKnobCap() works out
 * how many physical pixels the knob covers and asks getKnobCapImage() for that size; on a cache
 * miss the picture is scaled from the artwork, or drawn with gradients when neither picture loads.
 * Rim and face shading are then layered over the picture, so the order of the calls decides what
 * covers what. The image cache is the state that calls share, guarded by a mutex.
 */
#include "pq/knob/KnobLook.h"

#include "pq/look/Colours.h"
#include "pq/look/Resample.h"

#include "PqResources.h"

#include <map>
#include <mutex>

namespace pq
{
namespace
{
constexpr int minCapSize = 8;
constexpr int maxCapSize = 1024;
constexpr size_t maxCachedSizes = 48;

juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
{
    return juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
}

void strokeCircle (juce::Graphics& g, juce::Point<float> centre, float radius, float width)
{
    g.drawEllipse (circle (centre, radius), width);
}

/** The cap pictures: the 256-pixel one for sizes up to 96, the 512-pixel one
    above. Invalid when the picture is missing or cannot be read. */
juce::Image capArtwork (bool large)
{
    int size = 0;
    const auto* data = pq_resources::getNamedResource (large ? "knob_cap_512_png" : "knob_cap_256_png", size);
    // ImageCache identifies a picture by the address of its data, so requests for different cap
    // sizes can share one decoded image while it stays cached.
    return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}

juce::Image makeCapImage (int size)
{
    // Size 96 tries the 256-pixel picture first and the 512-pixel one second; size 97 does the
    // reverse. If one picture fails to load, the other is still preferred to the drawn cap.
    auto first = capArtwork (size > 96), second = capArtwork (size <= 96);
    if (first.isValid())
        return resampled (first, size, size);
    if (second.isValid())
        return resampled (second, size, size);
    return drawFallbackKnobCap (size);
}
} // namespace

juce::Image drawFallbackKnobCap (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // 0.375 is 22.5 / 60, so the drawn cap has the same radius as the rim in drawKnobCap().
    const auto k = 0.375f * (float) size;
    const juce::Point<float> c ((float) size / 2.0f, (float) size / 2.0f);

    g.setColour (juce::Colour (0x122a1c12));
    // The translucent discs overlap, largest and lowest first, so the shadow builds up towards the
    // cap.
    for (int n = 4; n >= 1; --n)
        g.fillEllipse (circle (c.translated (0.0f, 0.07f * k * (float) n), k + 0.035f * k * (float) n));

    g.setGradientFill (juce::ColourGradient::vertical (colours::capHigh, c.y - k, colours::capLow, c.y + k));
    g.fillEllipse (circle (c, k));

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha ((juce::uint8) 0x47), c.y - k,
                                                       juce::Colours::transparentWhite, c.y));
    strokeCircle (g, c, k - 0.03f * k, 0.05f * k);

    const auto inner = 0.92f * k;
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x38));
    // Shifted down by 0.03 k, this disc ends 0.915 k above the centre, hidden by the face at 0.92
    // k, but reaches 0.975 k below it, where it shows as a dark edge.
    g.fillEllipse (circle (c.translated (0.0f, 0.03f * k), inner + 0.025f * k));

    juce::ColourGradient face (colours::discHigh, c.translated (-0.35f * inner, -0.45f * inner), colours::shade,
                               c.translated (0.6f * inner, 0.9f * inner), true);
    face.addColour (0.55, colours::discMid);
    g.setGradientFill (face);
    g.fillEllipse (circle (c, inner));

    g.setColour (juce::Colour (0x8c8e7e71));
    strokeCircle (g, c, inner - 0.008f * k, juce::jmax (0.016f * k, 1.0f));
    return image;
}

juce::Image getKnobCapImage (int size)
{
    size = juce::jlimit (minCapSize, maxCapSize, size);

    static std::mutex lock;
    static std::map<int, juce::Image> cache;
    // Held while the picture is made as well, so two threads asking for the same new size do not
    // both build it.
    const std::lock_guard<std::mutex> guard (lock);
    if (const auto found = cache.find (size); found != cache.end())
        return found->second;

    // The whole cache is dropped before a 49th size is added. Images handed out earlier stay valid
    // because juce::Image shares its pixels by reference count; for the same reason a caller must
    // not draw into the image it gets.
    if (cache.size() >= maxCachedSizes)
        cache.clear();
    return cache[size] = makeCapImage (size);
}

void drawKnobCap (juce::Graphics& g, juce::Point<float> c, float d, bool hoverGlow)
{
    const auto e = 22.5f * d;
    const auto f = 20.7f * d;
    // True below a diameter of about 34.7: a 34-pixel knob gives e = 12.75, a 46-pixel one 17.25.
    // Small caps get stronger light and an extra highlight.
    const auto small = e < 13.0f;

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xa6));
    g.fillEllipse (circle (c.translated (0.0f, 1.3f * d), 23.4f * d));

    // The picture is made in physical pixels but drawn in logical ones: a 60-pixel knob on a
    // display at scale 2 asks for 120 and still fills a 60-unit square.
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto art = getKnobCapImage (juce::roundToInt (60.0f * d * pixelScale));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (art, circle (c, 30.0f * d));

    // A point on the diagonal from top left to bottom right. At 0.7 it lies almost on the rim,
    // since 0.7 * sqrt (2) is about 0.99.
    const auto diag = [&] (float a) { return c.translated (a * e, a * e); };
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xe66a625a), diag (-0.7f),
                                             juce::Colours::black.withAlpha ((juce::uint8) 0xcc), diag (0.7f), false));
    strokeCircle (g, c, e - 0.6f * d, juce::jmax (1.3f * d, 0.9f));
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, diag (-0.2f),
                                             juce::Colours::black.withAlpha ((juce::uint8) 0xeb), diag (0.6f), false));
    strokeCircle (g, c, e - 0.9f * d, juce::jmax (1.8f * d, 1.0f));

    // A linear gradient cannot fade along an arc, so the lower rim shade is built from 12 pieces.
    // They run clockwise from 72 to 261 degrees, through the bottom, with alpha rising from about
    // 0.43 at the ends to 0.94 in the middle.
    for (int i = 0; i < 12; ++i)
    {
        const auto from = (0.4f + 1.05f * (float) i / 12.0f) * juce::MathConstants<float>::pi;
        const auto to = (0.4f + 1.05f * (float) (i + 1) / 12.0f) * juce::MathConstants<float>::pi;
        juce::Path arc;
        arc.addCentredArc (c.x, c.y, e - 0.9f * d, e - 0.9f * d, 0.0f, from, to, true);
        const auto alpha = 0.35f + 0.6f * std::sin (((float) i + 0.5f) * juce::MathConstants<float>::pi / 12.0f);
        g.setColour (juce::Colours::black.withAlpha (juce::jmin (1.0f, alpha)));
        g.strokePath (arc, juce::PathStrokeType (juce::jmax (2.4f * d, 1.2f)));
    }

    const auto rimLight =
        colours::accentLight.interpolatedWith (juce::Colours::white, 0.4f).withAlpha (small ? 0.85f : 0.7f);
    g.setGradientFill (
        juce::ColourGradient (rimLight, diag (-0.7f), juce::Colours::transparentWhite, diag (0.15f), false));
    strokeCircle (g, c, e - 0.3f * d, juce::jmax (0.7f * d, 0.7f));

    {
        // The face shading is clipped to the face circle; the saved state lifts the clip again
        // before the hover glow and whatever the caller draws next.
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path face;
        face.addEllipse (circle (c, f));
        g.reduceClipRegion (face);

        const auto lightCentre = c.translated (-0.4f * f, -0.5f * f);
        juce::ColourGradient light (juce::Colour (0xff3d3a37).withAlpha (small ? 0.95f : 0.85f), lightCentre,
                                    juce::Colour (0x000e0d0d), lightCentre.translated (1.45f * f, 0.0f), true);
        light.addColour (0.45, juce::Colour (0x732a2826));
        g.setGradientFill (light);
        g.fillEllipse (circle (c, f));

        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, c,
                                                 juce::Colours::black.withAlpha ((juce::uint8) 0x8c),
                                                 c.translated (0.35f * f, f), false));
        g.fillEllipse (circle (c, f));

        if (small)
        {
            juce::Path specular;
            specular.addCentredArc (c.x, c.y, 0.82f * f, 0.82f * f, 0.0f, -2.3f, -0.35f, true);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
            g.strokePath (specular, juce::PathStrokeType (juce::jmax (0.16f * f, 0.8f), juce::PathStrokeType::curved,
                                                          juce::PathStrokeType::rounded));
        }
    }

    if (hoverGlow)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0d));
        g.fillEllipse (circle (c, f));
    }
}
} // namespace pq
