#pragma once

#include "VaryRates.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace halden
{

// The per-parameter arrays are fixed so the audio thread never allocates;
// a product must not declare more parameters than this.
constexpr int kMaxVaryParameters = 256;

// One entry of the Vary rate menu: its label and its length in quarter notes.
struct RateDivision
{
    juce::String label;
    double beats;
};

// What the message thread sets and the audio thread reads for Vary: the rate,
// one amount per parameter, the offsets published back for drawing, and how
// many parameters are active.
struct VaryBank
{
    std::atomic<int> rate { kDefaultVaryRate };

    // Entry i is parameter i when it is a continuous or integer ranged
    // parameter (never a bool or choice) and i < kMaxVaryParameters; else null.
    // Sized once at construction, never resized.
    std::vector<juce::RangedAudioParameter*> parameters;
    juce::BigInteger integerFlags;

    // Fraction of the knob travel, 0 to 0.5.
    std::array<std::atomic<float>, kMaxVaryParameters> amounts {};
    // Current offsets in -1..1, copied for the editor once per active block.
    std::array<std::atomic<float>, kMaxVaryParameters> published {};
    std::atomic<int> activeCount { 0 };
};

} // namespace halden
