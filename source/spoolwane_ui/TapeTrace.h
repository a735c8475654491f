#pragma once

#include "pq/display/AnimatedComponent.h"
#include "pq/display/BackgroundCache.h"
#include "spoolwane_ui/DisplayGeometry.h"
#include "spoolwane/TapeTelemetry.h"

#include <array>
#include <cstdint>

namespace spoolwane_ui
{
/** The pitch trace of the Tape section: the real pitch deviation of the last
    two seconds in cents, with the dropouts of the same moments as bars rising
    from the bottom. It polls the engine's telemetry on every tick and stands
    still, dimmed, when the host stops processing audio. It keeps points of
    its own (cents and dropout with their time) and repaints only when one
    arrives or the audio stops, so it is an animated display of its own, as
    the motor gauge is, rather than a scope trace. */
class TapeTrace : public pq::AnimatedComponent
{
public:
    struct Point
    {
        float cents = 0.0f;
        float dropout = 0.0f;
        double time = 0.0; // display time
    };

    static constexpr int kCapacity = 512;
    static constexpr double kSpanSeconds = 2.0; // of display time, across the plot
    static inline const char* const kHelpName = "Tape";
    /** UTF-8, short enough for the help bar at 100 %. */
    static inline const char* const kHelpText =
        "Real pitch deviation over the last two seconds, in cents (dashes \xc2\xb1" "10 ct); pink: dropouts";

    /** `telemetry` must outlive the trace. */
    explicit TapeTrace (const spoolwane::TapeTelemetry& telemetry, Clock clockToUse = {});

    void animate (double deltaSeconds) override;
    void paint (juce::Graphics& g) override;

    /** The newest deviation in words, "+2.5 cents"; "no signal" before the first point. */
    juce::String describeReading() const;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    int getPointCount() const noexcept { return count; }
    /** The `age`-th newest point (0 newest), for age < getPointCount(). */
    const Point& getPoint (int age) const noexcept;
    /** Whether the newest point is drawn at full brightness. */
    bool isBright() const noexcept { return running && timeSinceNew < kDimAfterSeconds; }
    int getBackgroundBuildCount() const noexcept { return background.getBuildCount(); }

    static constexpr double kDimAfterSeconds = 0.25;
    static constexpr float kRunningSpeed = 0.02f;

private:
    void paintBackground (juce::Graphics& g, float pixelRatio) const;
    void paintBars (juce::Graphics& g, const TracePlot& plot, float scale, float brightness) const;
    void paintCurve (juce::Graphics& g, const TracePlot& plot, float scale, float brightness) const;

    const spoolwane::TapeTelemetry& telemetry;

    std::array<Point, kCapacity> points {};
    int writeIndex = 0;
    int count = 0;

    std::int32_t lastBlock = -1;
    double clock = 0.0;
    double lastReadingTime = 0.0;
    double newestPointTime = 0.0;
    double timeSinceNew = 1.0;
    float lastPitch = 0.0f;
    float rate = 0.0f;
    bool running = false;

    pq::BackgroundCache background;
};
} // namespace spoolwane_ui
