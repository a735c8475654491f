#pragma once

// Marsaglia's xorshift32 (shifts 13, 17, 5): cheap, allocation-free and
// repeatable from a seed, for Vary, the renderer's demo and test signals.
// Plain C++ so that code without JUCE (the engine) can use it.

#include <cstdint>

namespace xorshift
{

class XorShift32
{
public:
    // A zero state stays zero forever; this replaces a zero seed.
    static constexpr std::uint32_t kFallbackSeed = 0x9E3779B9u;

    explicit constexpr XorShift32 (std::uint32_t seed = kFallbackSeed) noexcept : state (seed != 0 ? seed : kFallbackSeed) {}

    constexpr std::uint32_t next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    // Uniform in [0, 1) with 24 bits, exactly representable as float.
    constexpr float nextUnipolar() noexcept { return static_cast<float> (next() >> 8) * (1.0f / 16777216.0f); }

    // Uniform in [-1, 1), as exact as nextUnipolar.
    constexpr float nextBipolar() noexcept { return static_cast<float> (next() >> 8) * (1.0f / 8388608.0f) - 1.0f; }

    constexpr std::uint32_t getState() const noexcept { return state; }

private:
    std::uint32_t state;
};

} // namespace xorshift
