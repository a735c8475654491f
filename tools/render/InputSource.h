#pragma once

// Where a render's audio comes from: an audio file (any that libsndfile
// reads) or the built-in demo, checked (readable, mono or stereo, not cut
// short) before anything is written.

#include "RenderOptions.h"
#include "SoundMetadata.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <string>

namespace spoolwane::render
{

struct InputSource
{
    int numChannels = 0;
    double sampleRateHz = 0.0;
    juce::int64 lengthSamples = 0;
    juce::int64 truncatedFrom = 0; // the announced length of a cut-short file rendered anyway (-1: unknown)
    std::string description;
    SoundMetadata metadata;
    // Fills channels [0, numChannels) of `dest` with `numSamples` samples from
    // `start`; calls come in order, one block after the other.
    std::function<void (juce::AudioBuffer<float>& dest, juce::int64 start, int numSamples)> read;
};

// Fills `source` and returns an empty string, or returns a one-line reason
// the input cannot be rendered.
std::string openInput (const RenderOptions& options, InputSource& source);

} // namespace spoolwane::render
