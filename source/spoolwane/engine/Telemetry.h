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
    float getSpeed() const noexcept { return speed.load (std::memory_order_relaxed); }
    float getPitch() const noexcept { return pitch.load (std::memory_order_relaxed); }
    float getDropout() const noexcept { return dropout.load (std::memory_order_relaxed); }
    std::int32_t getBlockCounter() const noexcept { return blockCounter.load(); }

    void resetSpeed (float newSpeed) noexcept { speed.exchange (newSpeed); }

    // pitch is the last frame's modulation in units of full wow plus full
    // flutter; a block without frames publishes no pitch and no dropout.
    void publish (double motorSpeed, bool hadFrames, float pitchDeviation, float dropoutPeak) noexcept
    {
        speed.store (static_cast<float> (motorSpeed), std::memory_order_relaxed);
        pitch.store (hadFrames ? pitchDeviation : 0.0f, std::memory_order_relaxed);
        dropout.store (hadFrames ? dropoutPeak : 0.0f, std::memory_order_relaxed);
        blockCounter.fetch_add (1);
    }

private:
    std::atomic<float> speed { 1.0f };
    std::atomic<float> pitch { 0.0f };
    std::atomic<float> dropout { 0.0f };
    std::atomic<std::int32_t> blockCounter { 0 };
};

} // namespace spoolwane
