#pragma once

#include "pq/display/AnimatedComponent.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace pq::scope
{
/** One reading of a trace's source. */
struct Sample
{
    float value = 0.0f;
    std::int32_t sequence = 0; // new and positive for each new reading; 0 or below: nothing new
    bool live = false;
    std::vector<float> extras; // further series drawn in the same trace
};

/** A scrolling oscilloscope of the last two seconds of display time, fed by a
    source that is asked on every tick. Values are -1 .. 1 around the mid-line.
    When the source has nothing new the picture freezes and dims rather than
    scrolling away. */
class Trace : public AnimatedComponent
{
public:
    /** Called with the seconds since the last new reading. */
    using SampleSource = std::function<Sample (double sourceSeconds)>;

    struct Entry
    {
        float value = 0.0f;
        double time = 0.0;
        std::vector<float> extras;
    };

    static constexpr int kCapacity = 512;
    static constexpr double kSpanSeconds = 2.0;

    explicit Trace (SampleSource source, Clock clockToUse = {});

    void setTraceColour (juce::Colour colour) noexcept { traceColour = colour; }
    juce::Colour getTraceColour() const noexcept { return traceColour; }

    void animate (double deltaSeconds) override;
    void paint (juce::Graphics& g) override;

    int getEntryCount() const noexcept { return count; }
    /** The `age`-th newest entry (0 newest), for age < getEntryCount(). */
    const Entry& getEntry (int age) const noexcept;

private:
    SampleSource sampleSource;
    juce::Colour traceColour { 0xff8fb88d };

    // Capacity is fixed, so the ring is sized once; extras keep their vectors'
    // storage once they have grown to the source's series count.
    std::array<Entry, kCapacity> entries {};
    int writeIndex = 0;
    int count = 0;

    std::int32_t lastSequence = -1;
    double timeSinceNew = 1.0;
    double sourceTime = 0.0;
    double clock = 0.0;
    double newestTime = 0.0;
    bool newestLive = false;
};
} // namespace pq::scope
