#pragma once

// What the engine publishes once per block for the displays: motor speed,
// pitch deviation and dropout depth, with a block counter. The only state
// shared across threads; everything else belongs to the audio thread.

#include <atomic>
#include <cstdint>

namespace spoolwane
{

class Telemetry
{
public:
    float getSpeed() const noexcept { return publishedSpeed.load (std::memory_order_relaxed); }
    float getPitch() const noexcept { return publishedPitch.load (std::memory_order_relaxed); }
    float getDropout() const noexcept { return publishedDropout.load (std::memory_order_relaxed); }
    std::int32_t getBlockCounter() const noexcept { return blockCounter.load(); }

    void resetSpeed (float newSpeed) noexcept { publishedSpeed.exchange (newSpeed); }

    // pitch is the last frame's modulation in units of full wow plus full
    // flutter; a block without frames publishes no pitch and no dropout.
    void publish (double motorSpeed, bool hadFrames, float pitchDeviation, float dropoutPeak) noexcept
    {
        publishedSpeed.store (static_cast<float> (motorSpeed), std::memory_order_relaxed);
        publishedPitch.store (hadFrames ? pitchDeviation : 0.0f, std::memory_order_relaxed);
        publishedDropout.store (hadFrames ? dropoutPeak : 0.0f, std::memory_order_relaxed);
        blockCounter.fetch_add (1);
    }

private:
    std::atomic<float> publishedSpeed { 1.0f };
    std::atomic<float> publishedPitch { 0.0f };
    std::atomic<float> publishedDropout { 0.0f };
    std::atomic<std::int32_t> blockCounter { 0 };
};

} // namespace spoolwane
