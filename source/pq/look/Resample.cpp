/*
 * Scales a picture by halving it repeatedly and then drawing it once at the exact size, each pass
 * into a new image.
 */
#include "pq/look/Resample.h"

namespace pq
{
namespace
{
juce::Image scaledOntoClearImage (const juce::Image& source, int width, int height)
{
    juce::Image result (source.getFormat(), width, height, true, juce::SoftwareImageType());
    juce::Graphics g (result);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (source,
                            juce::AffineTransform::scale ((float) width / (float) source.getWidth(),
                                                          (float) height / (float) source.getHeight()),
                            false);
    return result;
}
} // namespace

juce::Image resampled (juce::Image source, int width, int height)
{
    // This also protects the loop below: with a width of 0 its condition would hold forever.
    if (! source.isValid() || width <= 0 || height <= 0)
        return source;

    // From 1000 to 200 wide this goes through 500 and 250, and the last draw makes 200.
    while (source.getWidth() >= 2 * width)
        source = scaledOntoClearImage (source, source.getWidth() / 2, source.getHeight() / 2);
    if (source.getWidth() != width || source.getHeight() != height)
        source = scaledOntoClearImage (source, width, height);
    return source;
}
} // namespace pq
