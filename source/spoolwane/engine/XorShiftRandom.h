#pragma once

// The engine's one random source. Every random process of the tape draws from
// the same sequence, so the order of draws is part of the sound. The generator
// itself is the shared xorshift; the engine fixes its seed.

#include "xorshift/XorShift32.h"

#include <cstdint>

namespace spoolwane
{

class XorShiftRandom : public xorshift::XorShift32
{
public:
    static constexpr std::uint32_t kSeed = 502243u;

    constexpr XorShiftRandom() noexcept : xorshift::XorShift32 (kSeed) {}
    // Another starting point, for renders that must not share one sequence.
    explicit constexpr XorShiftRandom (std::uint32_t seed) noexcept : xorshift::XorShift32 (seed) {}
};

} // namespace spoolwane
