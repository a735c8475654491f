#pragma once

#include "pq/display/AnimatedComponent.h"
#include "pq/display/BackgroundCache.h"
#include "spoolwane/TapeTelemetry.h"

namespace spoolwane_ui
{
/** The Motor section's dial: the tape motor's real speed, from standstill to
    the champagne nominal mark, following the glide that "time" sets. */
class MotorGauge : public pq::AnimatedComponent
{
public:
    static inline const char* const kHelpName = "Motor";
    /** UTF-8, short enough for the help bar at 100 %. */
    static inline const char* const kHelpText = "Real speed of the tape motor, from standstill to nominal speed (the champagne mark)";

    /** Smaller speed changes are not worth a repaint. */
    static constexpr float kRepaintThreshold = 0.0005f;

    /** `telemetry` must outlive the gauge. */
    explicit MotorGauge (const spoolwane::TapeTelemetry& telemetry, Clock clockToUse = {});

    void animate (double deltaSeconds) override;
    void paint (juce::Graphics& g) override;

    /** The shown speed in words, "100 % of nominal speed"; "not running" before the first tick. */
    juce::String describeReading() const;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The speed the gauge shows; -1 until the first tick. */
    float getShownSpeed() const noexcept { return shownSpeed; }
    int getBackgroundBuildCount() const noexcept { return background.getBuildCount(); }

private:
    void paintBackground (juce::Graphics& g, float pixelRatio) const;

    const spoolwane::TapeTelemetry& telemetry;
    float shownSpeed = -1.0f; // below any speed, so the first tick always paints
    pq::BackgroundCache background;
};
} // namespace spoolwane_ui
