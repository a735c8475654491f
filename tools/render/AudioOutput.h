#pragma once

// The audio file a render writes: encoded into a pq::ReplacementFile, so it
// replaces the output only when complete and on the disk, and every failure
// (a full disk, a size limit, a permission) carries the system's reason.
// It also counts clipped samples and drops the digital silence at the end
// of a --tail.

#include "OutputFormat.h"
#include "OutputTarget.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <string>
#include <vector>

namespace spoolwane::render
{

class AudioOutput
{
public:
    AudioOutput (const OutputTarget& target, const OutputFormat& format);
    ~AudioOutput();

    // Creates the temporary file and its writer. Empty string or a one-line error.
    std::string open (double sampleRateHz);

    // Writes `count` frames from `start`. Frames marked `trimmable` (the
    // --tail) are held back while they are digital silence and dropped if
    // nothing audible follows them. False once a write has failed.
    bool write (const juce::AudioBuffer<float>& block, int start, int count, bool trimmable);

    // Finishes the file and puts it in place of the target, or says why not.
    std::string commit();

    juce::int64 framesWritten() const noexcept { return written; }
    juce::int64 clippedSamples() const noexcept { return clipCount; }
    float clipPeak() const noexcept { return clipPeakGain; }

private:
    bool isSilent (const juce::AudioBuffer<float>& block, int index) const noexcept;
    bool writeFrames (const juce::AudioBuffer<float>& block, int start, int count);
    bool releaseHeldSilence();

    const OutputTarget& target;
    const OutputFormat& format;
    pq::ReplacementFile file;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    bool failed = false;
    juce::int64 written = 0;
    juce::int64 clipCount = 0;
    float clipPeakGain = 0.0f;
    std::vector<float> heldSilence[2]; // per channel, frames not yet written
};

} // namespace spoolwane::render
