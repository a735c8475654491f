#pragma once

// Where a render's audio comes from: an audio file or the built-in demo,
// checked (readable, a format JUCE reads, mono or stereo, not cut short)
// before anything is written.

#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>
#include <string>

namespace spoolwane::render
{

struct InputSource
{
    int numChannels = 0;
    double sampleRateHz = 0.0;
    juce::int64 lengthSamples = 0;
    juce::int64 truncatedFrom = 0; // the announced length of a cut-short file rendered anyway
    std::string description;
    // Fills channels [0, numChannels) of `dest` with `numSamples` samples from `start`.
    std::function<void (juce::AudioBuffer<float>& dest, juce::int64 start, int numSamples)> read;
};

// Fills `source` (and `reader`, which it reads from) and returns an empty
// string, or returns a one-line reason the input cannot be rendered.
std::string openInput (const RenderOptions& options, juce::AudioFormatManager& formats,
                       std::unique_ptr<juce::AudioFormatReader>& reader, InputSource& source);

} // namespace spoolwane::render
