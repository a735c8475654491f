/*
 * Turns the chosen input into a filled InputSource whose read function delivers audio block by
 * block. The demo is served from samples held in memory; standard input and files both go through
 * libsndfile, then through the same checks of channels, sample rate and length. An
 * InterleavedReader takes over the open handle at the end and remembers its position between
 * blocks, so reading in order needs no seeks.
 */
#include "InputSource.h"

#include "DemoSignal.h"
#include "InputDamage.h"
#include "MemorySoundIo.h"
#include "ReadableFile.h"
#include "SoundFile.h"
#include "StreamingWav.h"

#include <fstream>

#include <juce_core/juce_core.h>

#include <vector>

namespace spoolwane::render
{

namespace
{

std::string openDemo (InputSource& source)
{
    // The read function shares ownership of the samples, so they live as long as any copy of it
    // does.
    auto demo = std::make_shared<tools::DemoSignal> (tools::makeDemoSignal());
    source.numChannels = 2;
    source.sampleRateHz = demo->sampleRateHz;
    source.lengthSamples = (juce::int64) demo->left.size();
    source.description = "built-in demo";
    // Nothing is clamped here: start + n must stay within lengthSamples, and dest needs two
    // channels.
    source.read = [demo] (juce::AudioBuffer<float>& dest, juce::int64 start, int n) {
        dest.copyFrom (0, 0, demo->left.data() + start, n);
        dest.copyFrom (1, 0, demo->right.data() + start, n);
    };
    return {};
}

std::string secondsText (sf_count_t frames, double rateHz)
{
    return juce::String ((double) frames / rateHz, 3).toStdString() + " s";
}

// Reads interleaved frames and spreads them over the buffer's channels; what
// the file does not deliver is silence.
struct InterleavedReader
{
    // Both I/O objects are declared before the handle, so they are destroyed after it and still
    // exist while it closes.
    std::shared_ptr<MemorySoundIo> memory; // standard input's bytes, when read from there
    std::shared_ptr<PatchedFileIo> patched; // a streaming WAV that says its data has no size
    SoundFileHandle file;
    int channels = 0;
    sf_count_t position = 0;
    std::vector<float> interleaved;

    void read (juce::AudioBuffer<float>& dest, juce::int64 start, int n)
    {
        // A failed seek leaves position at -1: this block is silent, and the next one, whose start
        // cannot equal -1, tries to seek again.
        if (start != position)
            position = sf_seek (file.get(), start, SEEK_SET) < 0 ? -1 : start;
        // Zeroed first, so frames that are not delivered stay silent instead of repeating the
        // previous block.
        interleaved.assign ((size_t) n * (size_t) channels, 0.0f);
        const auto got = position < 0 ? 0 : sf_readf_float (file.get(), interleaved.data(), n);
        // Counts delivered frames, not requested ones. If 100 of 512 arrive, position is 100 and
        // the next block at 512 seeks to its proper place.
        position = position < 0 ? -1 : position + got;
        for (int ch = 0; ch < channels; ++ch)
        {
            float* out = dest.getWritePointer (ch);
            // Samples lie frame by frame: in stereo, frame 3 of channel 1 is at 3 * 2 + 1 = 7.
            for (int i = 0; i < n; ++i)
                out[i] = interleaved[(size_t) i * (size_t) channels + (size_t) ch];
        }
        // A mono file reaches the second channel too, as a host hands it over.
        if (channels == 1 && dest.getNumChannels() > 1)
            dest.copyFrom (1, 0, dest, 0, 0, n);
    }
};

} // namespace

std::string openInput (const RenderOptions& options, InputSource& source)
{
    if (options.demo)
        return openDemo (source);

    SF_INFO info {};
    SoundFileHandle handle;
    std::shared_ptr<MemorySoundIo> memory;
    std::shared_ptr<PatchedFileIo> patched;
    std::string path = "standard input";
    if (options.inputPath == "-")
    {
        // A pipe cannot seek back, which a count of the frames (and FLAC) needs.
        std::vector<char> bytes;
        if (auto error = readAll (0, bytes); ! error.empty())
            return "cannot read standard input: " + error;
        // Four FF bytes make the size 0xFFFFFFFF, which announcedFramesFromLog() takes as unknown
        // rather than as missing audio. This has to happen before the bytes move into
        // MemorySoundIo.
        if (const auto at = zeroDataSizeAt (bytes, (sf_count_t) bytes.size()); at >= 0)
            std::fill (bytes.begin() + at, bytes.begin() + at + 4, (char) 0xFF);
        memory = std::make_shared<MemorySoundIo> (std::move (bytes));
        handle.reset (sf_open_virtual (&MemorySoundIo::callbacks(), SFM_READ, &info, memory.get()));
    }
    else
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (options.inputPath));
        path = file.getFullPathName().toStdString();
        if (auto why = tools::whyUnreadable (path, "input"); ! why.empty())
            return why;
        // The chunks before a WAV's audio fit in its first 64 kB in practice.
        std::vector<char> header (1 << 16);
        std::ifstream start (path, std::ios::binary);
        start.read (header.data(), (std::streamsize) header.size());
        // A file shorter than 64 kB fills only part of the buffer; the zeros behind it must not be
        // searched as if they were header.
        header.resize ((size_t) start.gcount());
        if (const auto at = zeroDataSizeAt (header, (sf_count_t) file.getSize()); at >= 0)
            patched = PatchedFileIo::open (path, at);
        // Without a patched stream, because no zero size was found or because opening one gave
        // null, the file is opened directly.
        handle.reset (patched != nullptr ? sf_open_virtual (&PatchedFileIo::callbacks(), SFM_READ, &info, patched.get())
                                         : sf_open (path.c_str(), SFM_READ, &info));
    }
    // With no handle to ask, libsndfile reports the last failed open through a null argument.
    if (handle == nullptr)
        return "cannot read input file (" + std::string (sf_strerror (nullptr)) + "): " + path;
    if (info.channels < 1 || info.channels > 2)
        return "input has " + std::to_string (info.channels) + " channels; only mono and stereo are supported: " + path;
    if (info.samplerate <= 0)
        return "input file has no valid sample rate: " + path;

    // This may decode the whole input, but it leaves the handle at frame 0, where
    // InterleavedReader's position starts; the first block relies on that.
    const auto length = measureInput (handle.get(), info);
    const double rateHz = info.samplerate;
    if (length.cutShort())
    {
        // When the missing amount is unknown, the message leaves out the totals. Otherwise 12000
        // of 48000 frames at 48 kHz read as "0.250 s of 1.000 s".
        const auto known = length.announcedFrames >= 0;
        if (! options.allowTruncated)
            return "input ends early: " + std::to_string (length.presentFrames)
                   + (known ? " of " + std::to_string (length.announcedFrames) : std::string()) + " samples are there ("
                   + secondsText (length.presentFrames, rateHz)
                   + (known ? " of " + secondsText (length.announcedFrames, rateHz) : std::string (", the end is missing"))
                   + "); damaged or cut short, --allow-truncated renders what is there: " + path;
        source.truncatedFrom = known ? length.announcedFrames : -1;
    }

    source.numChannels = info.channels;
    source.sampleRateHz = rateHz;
    // The frames really there, not the announced ones, so an allowed truncated render ends where
    // the audio does.
    source.lengthSamples = length.presentFrames;
    source.description = path;
    // Read before the handle is moved into the reader below, which leaves the local one empty.
    source.metadata = SoundMetadata::readFrom (handle.get());
    auto reader = std::make_shared<InterleavedReader>();
    reader->memory = memory;
    reader->patched = patched;
    reader->file = std::move (handle);
    reader->channels = info.channels;
    // Copies of this function share one reader, and with it one file position.
    source.read = [reader] (juce::AudioBuffer<float>& dest, juce::int64 start, int n) { reader->read (dest, start, n); };
    return {};
}

} // namespace spoolwane::render
