#include "AudioOutput.h"

#include "InterruptCleanup.h"

#include <climits>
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
constexpr double kSixteenBitSteps = 32768.0;
} // namespace

AudioOutput::AudioOutput (const OutputTarget& targetToWrite, const OutputFormat& chosenFormat)
    : target (targetToWrite), format (chosenFormat), file (targetToWrite.real)
{
}

AudioOutput::~AudioOutput()
{
    encoder.reset();
    io.reset();
    forgetTemporary (TemporarySlot::audio);
}

std::string AudioOutput::open (double sampleRateHz, sf_count_t expectedFrames, const SoundMetadata& metadata,
                               sf_count_t shiftFrames, std::uint32_t ditherSeed)
{
    const auto requested = target.name();
    SF_INFO info {};
    info.samplerate = (int) std::lround (sampleRateHz);
    info.channels = kChannels;
    info.format = sndfileFormatFor (format, expectedFrames);
    if (target.standardOutput)
    {
        memory = std::make_unique<MemorySoundIo>();
        encoder.reset (sf_open_virtual (&MemorySoundIo::callbacks(), SFM_WRITE, &info, memory.get()));
    }
    else
    {
        if (auto opened = file.open(); opened.failed())
            return "cannot write output " + requested + ": " + opened.getErrorMessage().toStdString();
        // Only a file system without unnamed files leaves a name to clean up.
        if (file.getTemporaryPath().isNotEmpty())
            registerTemporary (TemporarySlot::audio, file.getTemporaryPath().toStdString());
        io = std::make_unique<ReplacementSoundIo> (file);
        encoder.reset (sf_open_virtual (&ReplacementSoundIo::callbacks(), SFM_WRITE, &info, io.get()));
    }
    if (encoder == nullptr)
        return "cannot write " + format.description + " at " + std::to_string (info.samplerate) + " Hz ("
               + sf_strerror (nullptr) + "): " + requested;

    if (format.lossy)
    {
        // libsndfile's level runs the other way: 0 is the best quality.
        double level = 1.0 - format.quality / 10.0;
        sf_command (encoder.get(), SFC_SET_COMPRESSION_LEVEL, &level, sizeof (level));
    }
    metadataNote = metadata.writeTo (encoder.get(), shiftFrames);
    dither = halden::XorShift32 (ditherSeed);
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

int AudioOutput::quantise (float sample) noexcept
{
    if (format.integerBits == 16)
    {
        // Triangular noise of one step peak: the rounding error no longer
        // follows the signal, so quiet tails fade into hiss, not distortion.
        const double noise = format.dither ? (double) dither.nextUnipolar() - (double) dither.nextUnipolar() : 0.0;
        const double steps = std::nearbyint ((double) sample * kSixteenBitSteps + noise);
        return (int) juce::jlimit (-kSixteenBitSteps, kSixteenBitSteps - 1.0, steps) * 65536;
    }
    // Full scale maps onto the whole 32-bit range and the encoder keeps the
    // top bits, as the renderer has always written its 24-bit files.
    const double value = (double) sample;
    if (value <= -1.0)
        return INT_MIN;
    if (value >= 1.0)
        return INT_MAX;
    return (int) std::nearbyint ((double) INT_MAX * value);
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

    const auto samples = (size_t) count * kChannels;
    sf_count_t done = 0;
    if (format.integerBits > 0)
    {
        interleavedInts.resize (samples);
        for (int i = 0; i < count; ++i)
            for (int ch = 0; ch < kChannels; ++ch)
                interleavedInts[(size_t) i * kChannels + (size_t) ch] = quantise (block.getSample (ch, start + i));
        done = sf_writef_int (encoder.get(), interleavedInts.data(), count);
    }
    else
    {
        interleavedFloats.resize (samples);
        for (int i = 0; i < count; ++i)
            for (int ch = 0; ch < kChannels; ++ch)
                interleavedFloats[(size_t) i * kChannels + (size_t) ch] = block.getSample (ch, start + i);
        done = sf_writef_float (encoder.get(), interleavedFloats.data(), count);
    }
    failed = done != count;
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
    // The held silence ends the file: it is dropped. Closing the encoder
    // finishes the headers; a failed write on the way is noted by the stream.
    std::string encoderError;
    if (encoder != nullptr && sf_error (encoder.get()) != SF_ERR_NO_ERROR)
        encoderError = sf_strerror (encoder.get());
    const int closeError = encoder != nullptr ? sf_close (encoder.release()) : 0;
    if (io != nullptr)
        io->finish();
    const auto requested = target.name();
    if (memory != nullptr)
    {
        if (failed || closeError != 0)
            return "cannot write " + format.description + " to standard output"
                   + (encoderError.empty() ? std::string() : ": " + encoderError);
        if (auto error = writeAll (1, memory->contents()); ! error.empty())
            return "cannot write to standard output: " + error;
        return {};
    }
    juce::Result result = juce::Result::ok();
    if (failed || closeError != 0)
        result = file.abandon ("the " + format.description + " encoder failed"
                               + (encoderError.empty() ? std::string() : " (" + encoderError + ")"));
    if (result.wasOk())
        result = file.commit();
    forgetTemporary (TemporarySlot::audio);
    if (result.failed())
        return "cannot write output file " + requested + ": " + result.getErrorMessage().toStdString();
    return {};
}

} // namespace spoolwane::render
