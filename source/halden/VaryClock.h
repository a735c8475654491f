#pragma once

#include "VaryBank.h"

#include <array>
#include <cstdint>

namespace halden
{

// Counts time for the Vary steps and holds the glide between two sets of
// random targets. Audio thread only.
struct VaryClock
{
    // Until a host reports a rate, time is counted at a common one.
    static constexpr double kFallbackSampleRate = 48000.0;

    double sampleRate = kFallbackSampleRate;
    double samplesElapsed = 0.0;
    std::int64_t lastStep = -1;
    float fade = 1.0f;
    std::array<float, kMaxVaryParameters> from {};
    std::array<float, kMaxVaryParameters> to {};

    void reset (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate > 0.0 ? newSampleRate : kFallbackSampleRate;
        samplesElapsed = 0.0;
        lastStep = -1;
        fade = 1.0f;
    }
};

} // namespace halden
