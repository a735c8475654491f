#include "AudioOutput.h"

#include "InterruptCleanup.h"

#include <cmath>

namespace spoolwane::render
{

namespace
{
constexpr int kChannels = 2;
// Below one step of a 24-bit file (-138 dBFS): what the integer outputs store
// as nothing, and the same for a float file, where the engine's filters and
// DC blocker would otherwise leave a residue decaying for minutes.
constexpr float kSilence = 1.0f / 8388608.0f;
} // namespace

AudioOutput::AudioOutput (const OutputTarget& targetToWrite, const OutputFormat& chosenFormat)
    : target (targetToWrite), format (chosenFormat), file (targetToWrite.real)
{
}

AudioOutput::~AudioOutput()
{
    writer.reset();
    forgetTemporary (TemporarySlot::audio);
}

std::string AudioOutput::open (double sampleRateHz)
{
    const auto requested = target.requested.getFullPathName().toStdString();
    if (auto opened = file.open(); opened.failed())
        return "cannot write output " + requested + ": " + opened.getErrorMessage().toStdString();
    // Only a file system without unnamed files leaves a name to clean up.
    if (file.getTemporaryPath().isNotEmpty())
        registerTemporary (TemporarySlot::audio, file.getTemporaryPath().toStdString());

    auto stream = file.createStream();
    writer = createWriter (format, stream, sampleRateHz);
    if (writer == nullptr)
        return "cannot write " + format.description + " at " + std::to_string ((int) sampleRateHz) + " Hz";
    return {};
}

bool AudioOutput::isSilent (const juce::AudioBuffer<float>& block, int index) const noexcept
{
    for (int ch = 0; ch < kChannels; ++ch)
    {
        if (std::abs (block.getSample (ch, index)) >= kSilence)
            return false;
    }
    return true;
}

bool AudioOutput::writeFrames (const juce::AudioBuffer<float>& block, int start, int count)
{
    if (failed || count <= 0)
        return ! failed;
    // Integer and lossy files cannot hold a sample beyond full scale; count
    // those the writer is about to pin, as sox does, so the user hears of it.
    if (format.clips)
        for (int ch = 0; ch < kChannels; ++ch)
        {
            const float* samples = block.getReadPointer (ch, start);
            for (int i = 0; i < count; ++i)
            {
                const float magnitude = std::abs (samples[i]);
                clipCount += magnitude > 1.0f ? 1 : 0;
                clipPeakGain = juce::jmax (clipPeakGain, magnitude);
            }
        }
    failed = ! writer->writeFromAudioSampleBuffer (block, start, count);
    written += failed ? 0 : count;
    return ! failed;
}

bool AudioOutput::releaseHeldSilence()
{
    const int held = (int) heldSilence[0].size();
    if (held == 0)
        return ! failed;
    float* channels[kChannels] = { heldSilence[0].data(), heldSilence[1].data() };
    const juce::AudioBuffer<float> silence (channels, kChannels, held);
    const bool ok = writeFrames (silence, 0, held);
    for (auto& channel : heldSilence)
        channel.clear();
    return ok;
}

bool AudioOutput::write (const juce::AudioBuffer<float>& block, int start, int count, bool trimmable)
{
    if (count <= 0)
        return ! failed;
    if (! trimmable)
        return releaseHeldSilence() && writeFrames (block, start, count);

    // Everything up to the last audible frame goes out (with any silence held
    // before it); the silence after it waits to see what follows.
    int audibleEnd = start + count;
    while (audibleEnd > start && isSilent (block, audibleEnd - 1))
        --audibleEnd;
    if (audibleEnd > start && ! (releaseHeldSilence() && writeFrames (block, start, audibleEnd - start)))
        return false;
    for (int ch = 0; ch < kChannels; ++ch)
    {
        const float* samples = block.getReadPointer (ch);
        heldSilence[ch].insert (heldSilence[ch].end(), samples + audibleEnd, samples + start + count);
    }
    return ! failed;
}

std::string AudioOutput::commit()
{
    // The held silence ends the file: it is dropped. The writer's destructor
    // writes the header; a failure there is noted by the stream.
    writer.reset();
    const auto requested = target.requested.getFullPathName().toStdString();
    juce::Result result = juce::Result::ok();
    if (failed)
        result = file.abandon ("the " + format.description + " encoder failed");
    else if (format.floatWav)
        if (auto error = makeFloatWavExtensible (file); ! error.empty())
            result = file.abandon (error);
    if (result.wasOk())
        result = file.commit();
    forgetTemporary (TemporarySlot::audio);
    if (result.failed())
        return "cannot write output file " + requested + ": " + result.getErrorMessage().toStdString();
    return {};
}

} // namespace spoolwane::render
