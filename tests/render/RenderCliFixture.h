#pragma once

// What the renderer's command-line tests share: a private folder with an
// input file and a home of its own, the built renderer run as a child
// process, and JUCE's own codecs to read back what it wrote.

#include "RunProcess.h"
#include "../support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <map>
#include <memory>

#ifndef SPOOLWANE_RENDER_EXE
#error "SPOOLWANE_RENDER_EXE must name the built renderer"
#endif

namespace render_test
{

constexpr double kRateHz = 48000.0;
constexpr int kLatencyAt48k = 384; // 8 ms
constexpr int kInputSamples = 12000;
// One step of a 24-bit file, with room for the float-to-int rounding.
constexpr float kTwentyFourBitTolerance = 2.0f / 8388608.0f;

struct WavContents
{
    juce::AudioBuffer<float> audio;
    double sampleRateHz = 0.0;
    unsigned int bitsPerSample = 0;
    bool isFloat = false;
};

inline std::unique_ptr<WavContents> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return nullptr;
    auto contents = std::make_unique<WavContents>();
    contents->sampleRateHz = reader->sampleRate;
    contents->bitsPerSample = reader->bitsPerSample;
    contents->isFloat = reader->usesFloatingPointData;
    contents->audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&contents->audio, 0, (int) reader->lengthInSamples, 0, true, true);
    return contents;
}

// Distinct tones per channel so a swap or a mono fold shows.
inline juce::AudioBuffer<float> makeTestSignal (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> audio (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
        {
            const double hz = ch == 0 ? 330.0 : 1210.0;
            const double fade = std::min (1.0, i / 480.0); // no click at the start
            audio.setSample (ch, i, (float) (0.4 * fade * std::sin (juce::MathConstants<double>::twoPi * hz * i / kRateHz)));
        }
    return audio;
}

inline bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rateHz = kRateHz)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), rateHz, (unsigned) audio.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

// Keeps the first `fraction` of a file's bytes, as a copy cut short would.
inline bool cutShort (const juce::File& file, double fraction)
{
    juce::MemoryBlock bytes;
    return file.loadFileAsData (bytes)
           && file.replaceWithData (bytes.getData(), (size_t) ((double) bytes.getSize() * fraction));
}

inline bool writeFlac (const juce::File& file, const juce::AudioBuffer<float>& audio, double rateHz = kRateHz)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::FlacAudioFormat().createWriterFor (stream.get(), rateHz, (unsigned) audio.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

inline float maxDifference (const juce::AudioBuffer<float>& a, int aChannel, int aStart, const juce::AudioBuffer<float>& b,
                     int bChannel, int bStart, int count)
{
    float worst = 0.0f;
    for (int i = 0; i < count; ++i)
        worst = std::max (worst, std::abs (a.getSample (aChannel, aStart + i) - b.getSample (bChannel, bStart + i)));
    return worst;
}

// Whether process `pid` has a file open in `folder` (named or not yet named)
// other than `except`, as /proc tells.
inline bool holdsFileIn (int pid, const juce::File& folder, const juce::File& except)
{
    const auto prefix = folder.getFullPathName() + "/";
    for (const auto& link : juce::File ("/proc/" + juce::String (pid) + "/fd").findChildFiles (juce::File::findFiles, false))
    {
        const auto target = link.getLinkedTarget().getFullPathName();
        if (target.startsWith (prefix) && target != except.getFullPathName())
            return true;
    }
    return false;
}

class RenderCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A short name: the file-size limit of the full-disk cases applies to
        // the child's captured error output too, which quotes this path.
        dir = makeScratchFolder ("render-test");
        ASSERT_TRUE (dir.isDirectory());
        // A private home keeps the user's own presets out of the tests.
        home = dir.getChildFile ("home");
        ASSERT_TRUE (home.createDirectory());
        input = dir.getChildFile ("in.wav");
        original = makeTestSignal (2, kInputSamples);
        ASSERT_TRUE (writeWav (input, original));
    }

    void TearDown() override { dir.deleteRecursively(); }

    ProcessResult render (const std::vector<std::string>& args) const
    {
        return runProcess (SPOOLWANE_RENDER_EXE, args, { "HOME=" + home.getFullPathName().toStdString() });
    }

    std::string path (const juce::String& name) const { return dir.getChildFile (name).getFullPathName().toStdString(); }

    std::map<juce::String, juce::int64> listing() const
    {
        std::map<juce::String, juce::int64> files;
        for (const auto& f : dir.findChildFiles (juce::File::findFiles, false))
            files[f.getFileName()] = f.getSize();
        return files;
    }

    juce::File dir, home, input;
    juce::AudioBuffer<float> original;
};
} // namespace render_test
