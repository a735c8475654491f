#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the tape displays put things: plain functions of size and scale, so
// the mapping can be checked without painting.
namespace spoolwane_ui
{
/** The line colour both tape displays share: a warm grey halfway to the light copper. */
juce::Colour displayLineColour();

/** `colour` faded by a fraction, rounded half away from zero to one of its 256
    alpha steps: one rule for every stroke the displays fade. */
juce::Colour withAlpha (juce::Colour colour, float alpha);

/** Seconds of display time of one delay unit of the published pitch: the sum
    of the wow (0.0042 s) and flutter (0.00045 s) scales. */
constexpr float kPitchUnitSeconds = 0.00465f;

/** The pitch heard while the published pitch changes by `unitsPerSecond`, in
    cents: a delay growing at that rate slows the tape by 0.00465 x rate. Never
    below -1200 (half speed). */
float centsForRate (float unitsPerSecond);

/** The pitch trace's plot area at scale s in a W x H trace. */
struct TracePlot
{
    float left = 0, top = 0, width = 0, height = 0;

    float middle() const noexcept { return top + height * 0.5f; }
    /** Logarithmic: 10 cents is about 0.7 of the way to the limit, 0.46 of the
        height from the middle, which 30 cents reaches. */
    float yForCents (float cents) const noexcept;
    /** Newest point at the right edge, two seconds old at the left. */
    float xForAge (double ageSeconds) const noexcept;
};
TracePlot tracePlot (float width, float height, float scale);

/** The motor gauge's dial at scale s in a W x H gauge. Angles are radians
    clockwise from straight up. */
struct GaugeDial
{
    float radius = 0, centreX = 0, centreY = 0;

    static constexpr float kTrackStart = -2.0f;
    static constexpr float kTrackEnd = 1.6f;
    /** Standstill at the start of the track, nominal speed at 1.25. */
    static float angleForSpeed (float speed) noexcept { return 3.25f * speed - 2.0f; }

    juce::Point<float> pointAt (float angle, float distance) const noexcept;
};
GaugeDial gaugeDial (float width, float height, float scale);
} // namespace spoolwane_ui
