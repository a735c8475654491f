/*
 * Strokes one path twice, the halo first so that the brighter core lies on top of it.
 */
#include "pq/display/StrokeGlow.h"

#include <cmath>

namespace pq
{
void strokeGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness)
{
    if (path.isEmpty() || g.getClipBounds().isEmpty())
        return;

    const auto stroke = [&] (float width) {
        return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    };

    // An opaque colour gives 0.18 x 255 = 45.9, so 46; a dimmed alpha of 115 gives 21.
    const auto haloAlpha = juce::jmin (255, (int) std::lround (0.18 * colour.getAlpha()));
    g.setColour (colour.withAlpha ((juce::uint8) haloAlpha));
    g.strokePath (path, stroke (4.0f * thickness));

    g.setColour (colour.brighter (0.15f));
    g.strokePath (path, stroke (1.25f * thickness));
}
} // namespace pq
