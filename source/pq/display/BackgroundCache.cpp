/*
 * Keeps a display's still background in an image and draws the glass that such a background can
 * consist of. draw compares the wanted pixel size with the cached image and calls the painter only
 * on a mismatch. The glass is layered in order: recessed screen, backdrop picture, vignette, the
 * last two clipped to the inner screen.
 */
#include "pq/display/BackgroundCache.h"

#include "pq/look/Backdrop.h"
#include "pq/look/Drawing.h"

#include <cmath>

namespace pq
{
float BackgroundCache::pixelRatio (juce::Graphics& g)
{
    return juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

void BackgroundCache::draw (juce::Graphics& g, float width, float height,
                            const std::function<void (juce::Graphics&)>& paintBackground)
{
    const auto ratio = pixelRatio (g);
    const auto pixelWidth = (int) std::lround (width * ratio);
    const auto pixelHeight = (int) std::lround (height * ratio);
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return;

    // Size is the only trigger: anything else the painter depends on does not show until the pixel
    // size changes.
    if (! image.isValid() || image.getWidth() != pixelWidth || image.getHeight() != pixelHeight)
    {
        image = juce::Image (juce::Image::ARGB, pixelWidth, pixelHeight, true, juce::SoftwareImageType());
        juce::Graphics ig (image);
        // The scale comes from the rounded size, not the ratio: 101 wide at 1.5 is 151.5, rounded
        // to 152, so 152/101 makes the painting reach the last pixel.
        ig.addTransform (juce::AffineTransform::scale ((float) pixelWidth / width, (float) pixelHeight / height));
        paintBackground (ig);
        ++builds;
    }

    g.drawImage (image, juce::Rectangle<float> (0.0f, 0.0f, width, height));
}

juce::Rectangle<float> displayInnerScreen (float width, float height, float scale)
{
    // 100 x 48 at scale 1 gives 96 x 44 at (2, 2); a display smaller than its two rims gives an
    // empty size instead of a negative one.
    return { 2.0f * scale, 2.0f * scale, juce::jmax (width - 4.0f * scale, 0.0f),
             juce::jmax (height - 4.0f * scale, 0.0f) };
}

void drawDisplayGlass (juce::Graphics& g, float width, float height, float scale, float pixelRatio,
                       float backdropOpacity)
{
    const auto s = scale;
    drawScreen (g, { 0.0f, 0.0f, width, height }, s);

    const auto inner = displayInnerScreen (width, height, s);
    if (inner.isEmpty())
        return;

    juce::Path innerShape;
    innerShape.addRoundedRectangle (inner, 5.0f * s);

    // Restores the caller's clip and opacity on leaving the function.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (innerShape);

    const auto backdrop = getBackdrop ((int) std::lround (inner.getWidth() * pixelRatio),
                                       (int) std::lround (inner.getHeight() * pixelRatio));
    if (backdrop.isValid())
    {
        g.setOpacity (backdropOpacity);
        g.drawImage (backdrop, inner);
        g.setOpacity (1.0f);
    }

    // The glass darkens towards its rim, so the lines read as lit from within.
    const auto centre = inner.getCentre();
    // Radial, clear at the centre and black at alpha 153 of 255 from half the inner width
    // outwards: 48 from the centre for a width of 96.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x00003420), centre, juce::Colours::black.withAlpha ((juce::uint8) 0x99),
                                             centre.translated (inner.getWidth() * 0.5f, 0.0f), true));
    g.fillRect (inner);
}
} // namespace pq
