#pragma once

// Which file format a render writes, chosen from the output's extension among
// the formats JUCE writes here.

#include "pq/files/ReplacementFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <string>

namespace spoolwane::render
{

struct OutputFormat
{
    std::unique_ptr<juce::AudioFormat> format;
    int bitsPerSample = 24;
    int qualityIndex = 0;  // only lossy formats have qualities
    bool clips = true;     // integer and lossy files clip at full scale; float WAV does not
    bool floatWav = false;
    std::string description;
};

// Fills `result` for `file` and returns an empty string, or a one-line reason
// (unknown extension, or --float with a format that holds no float samples).
std::string chooseOutputFormat (const juce::File& file, bool floatOutput, OutputFormat& result);

// Creates the writer for a stereo file.
std::unique_ptr<juce::AudioFormatWriter> createWriter (const OutputFormat& chosen, std::unique_ptr<juce::OutputStream>& stream,
                                                       double sampleRateHz);

// JUCE writes a stereo float WAV with the plain IEEE-float format tag, which
// some tools warn about; the extensible header with a stereo channel mask is
// what they expect. JUCE pads its header to the same size either way, so the
// format chunk is rewritten in place once the file is complete (and before it
// replaces anything). Returns an empty string, or why it could not be done.
std::string makeFloatWavExtensible (pq::ReplacementFile& wavFile);

} // namespace spoolwane::render
