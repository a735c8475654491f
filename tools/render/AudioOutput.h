#pragma once

// The audio file a render writes: encoded by libsndfile into a
// pq::ReplacementFile, so it replaces the output only when complete and on
// the disk, and every failure (a full disk, a size limit, a permission)
// carries the system's reason. Integer samples are rounded as the renderer
// always rounded them (so renders stay bit for bit what they were), with
// TPDF dither on the way to 16 bits. It also counts clipped samples and
// drops the digital silence at the end of a --tail.

#include "OutputFormat.h"
#include "OutputTarget.h"
#include "MemorySoundIo.h"
#include "ReplacementSoundIo.h"
#include "SoundFile.h"
#include "SoundMetadata.h"

#include "halden/XorShift32.h"
#include "pq/files/ReplacementFile.h"

#include <juce_audio_basics/juce_audio_basics.h>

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

    // Creates the temporary file and its encoder, and writes `metadata` as
    // far as the format holds it. `shiftFrames` is how much later the output
    // starts than the input (a kept latency); `expectedFrames` how long it
    // can grow. Empty string or a one-line error.
    std::string open (double sampleRateHz, sf_count_t expectedFrames, const SoundMetadata& metadata, sf_count_t shiftFrames,
                      std::uint32_t ditherSeed);

    // Writes `count` frames from `start`. Frames marked `trimmable` (the
    // --tail) are held back while they are digital silence and dropped if
    // nothing audible follows them. False once a write has failed.
    bool write (const juce::AudioBuffer<float>& block, int start, int count, bool trimmable);

    // Finishes the file and puts it in place of the target, or says why not.
    std::string commit();

    juce::int64 framesWritten() const noexcept { return written; }
    juce::int64 clippedSamples() const noexcept { return clipCount; }
    float clipPeak() const noexcept { return clipPeakGain; }
    juce::int64 bytesWritten() const noexcept
    {
        return io != nullptr ? io->length() : memory != nullptr ? (juce::int64) memory->contents().size() : 0;
    }
    const std::string& metadataWritten() const noexcept { return metadataNote; }

private:
    bool isSilent (const juce::AudioBuffer<float>& block, int index) const noexcept;
    bool writeFrames (const juce::AudioBuffer<float>& block, int start, int count);
    bool releaseHeldSilence();
    int quantise (float sample) noexcept;

    const OutputTarget& target;
    const OutputFormat& format;
    pq::ReplacementFile file;
    std::unique_ptr<ReplacementSoundIo> io;
    std::unique_ptr<MemorySoundIo> memory; // for standard output
    SoundFileHandle encoder;
    halden::XorShift32 dither;
    bool failed = false;
    juce::int64 written = 0;
    juce::int64 clipCount = 0;
    float clipPeakGain = 0.0f;
    std::string metadataNote;
    std::vector<float> heldSilence[2]; // per channel, frames not yet written
    std::vector<float> interleavedFloats;
    std::vector<int> interleavedInts;
};

} // namespace spoolwane::render
