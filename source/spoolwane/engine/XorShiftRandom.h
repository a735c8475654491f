#pragma once

// The engine's one random source. Every random process of the tape draws from
// the same sequence, so the order of draws is part of the sound.

#include <cstdint>

namespace spoolwane
{

class XorShiftRandom
{
public:
    static constexpr std::uint32_t kSeed = 502243u;

    // Uniform in [0, 1) with 24 bits, exactly representable as float.
    float nextUnipolar() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float> (state >> 8) * kUnitScale;
    }

    // Uniform in [-1, 1).
    float nextBipolar() noexcept { return 2.0f * nextUnipolar() - 1.0f; }

    std::uint32_t getState() const noexcept { return state; }

private:
    static constexpr float kUnitScale = 1.0f / 16777216.0f; // 2^-24

    std::uint32_t state = kSeed;
};

} // namespace spoolwane
