/*
 * Pure arithmetic that turns readings and component sizes into colours and pixel positions,
 * holding no state. A painter first gets a TracePlot or GaugeDial from its size and scale, then
 * asks that value for points. Margins grow with the scale, and the plot's sides stop at zero when
 * the component is too small.
 */
#include "spoolwane_ui/DisplayGeometry.h"

#include "pq/look/Colours.h"

#include <cmath>

namespace spoolwane_ui
{
juce::Colour displayLineColour() { return juce::Colour (0xffc8b9a6).interpolatedWith (pq::colours::accentLight, 0.5f); }

juce::Colour withAlpha (juce::Colour colour, float alpha)
{
    return colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, (int) std::lround (255.0f * alpha)));
}

float centsForRate (float unitsPerSecond)
{
    // The 0.5 floor also keeps the logarithm's argument positive. A rate of 10 gives 0.9535, about
    // -82 cents.
    return 1200.0f * std::log2 (juce::jmax (1.0f - kPitchUnitSeconds * unitsPerSecond, 0.5f));
}

float TracePlot::yForCents (float cents) const noexcept
{
    const auto magnitude = std::log (1.0f + std::abs (cents)) / std::log (31.0f);
    const auto signedMagnitude = juce::jlimit (-1.0f, 1.0f, cents < 0.0f ? -magnitude : magnitude);
    return middle() - signedMagnitude * height * 0.46f;
}

float TracePlot::xForAge (double ageSeconds) const noexcept
{
    return left + width * (float) (1.0 - ageSeconds / 2.0);
}

TracePlot tracePlot (float width, float height, float scale)
{
    const auto s = scale;
    return { 36.0f * s, 5.0f * s, juce::jmax (width - 42.0f * s, 0.0f), juce::jmax (height - 10.0f * s, 0.0f) };
}

juce::Point<float> GaugeDial::pointAt (float angle, float distance) const noexcept
{
    return { centreX + distance * std::sin (angle), centreY - distance * std::cos (angle) };
}

GaugeDial gaugeDial (float width, float height, float scale)
{
    const auto s = scale;
    const auto usableWidth = juce::jmax (width - 8.0f * s, 0.0f);
    // The smaller of the height and width limits wins and can be negative in a tiny gauge, so
    // callers check it. At 108 x 100 and scale 1, height allows 55.6 and width 42, so the radius
    // is 42.
    const auto radius = juce::jmin ((juce::jmax (height - 8.0f * s, 0.0f) - 13.0f * s) / 1.42f,
                                    usableWidth / 2.0f - 8.0f * s);
    return { radius, usableWidth / 2.0f + 4.0f * s, 13.5f * s + radius };
}

} // namespace spoolwane_ui
