// Every command the README shows for the renderer runs as written, in order,
// and each audio file it writes holds audible sound on both sides.

#include "RenderCliFixture.h"

#include <sndfile.h>

#include <cstdlib>

#ifndef SPOOLWANE_README
#error "SPOOLWANE_README must name the README"
#endif

namespace
{
using namespace render_test;

// The lines of the first shell block after `heading`, comments removed.
std::vector<std::string> exampleLines (const juce::String& readme, const juce::String& heading)
{
    const auto section = readme.fromFirstOccurrenceOf (heading, false, false);
    const auto block = section.fromFirstOccurrenceOf ("```sh\n", false, false).upToFirstOccurrenceOf ("```", false, false);
    std::vector<std::string> lines;
    for (auto line : juce::StringArray::fromLines (block))
    {
        line = line.upToFirstOccurrenceOf (" #", false, false).trim();
        if (line.isNotEmpty())
            lines.push_back (line.toStdString());
    }
    return lines;
}

// Words as a shell splits them for these examples: spaces, and double quotes around a word with spaces.
std::vector<std::string> words (const std::string& line)
{
    std::vector<std::string> result;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : line)
    {
        if (c == '"')
        {
            quoted = ! quoted;
            inWord = true;
        }
        else if (c == ' ' && ! quoted)
        {
            if (inWord)
                result.push_back (word);
            word.clear();
            inWord = false;
        }
        else
        {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        result.push_back (word);
    return result;
}

bool isAudioFile (const std::string& word)
{
    const auto extension = juce::File::createFileWithoutCheckingPath (word).getFileExtension();
    return juce::StringArray { ".wav", ".flac", ".ogg", ".aiff", ".aif", ".caf", ".opus", ".mp3", ".w64" }.contains (extension);
}

// Writes `audio` in the format `file`'s extension names, through libsndfile.
bool writeAudio (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    const auto extension = file.getFileExtension();
    SF_INFO info {};
    info.samplerate = (int) kRateHz;
    info.channels = audio.getNumChannels();
    info.format = extension == ".flac"  ? SF_FORMAT_FLAC | SF_FORMAT_PCM_24
                  : extension == ".ogg" ? SF_FORMAT_OGG | SF_FORMAT_VORBIS
                  : extension == ".aiff" ? SF_FORMAT_AIFF | SF_FORMAT_PCM_24
                  : extension == ".caf" ? SF_FORMAT_CAF | SF_FORMAT_PCM_24
                                        : SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    file.getParentDirectory().createDirectory();
    SNDFILE* out = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    if (out == nullptr)
        return false;
    std::vector<float> frames;
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            frames.push_back (audio.getSample (ch, i));
    const bool ok = sf_writef_float (out, frames.data(), audio.getNumSamples()) == audio.getNumSamples();
    return sf_close (out) == 0 && ok;
}

// The RMS level of each channel of any file libsndfile reads; empty if it cannot.
std::vector<double> channelLevels (const juce::File& file)
{
    SF_INFO info {};
    SNDFILE* in = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);
    if (in == nullptr)
        return {};
    std::vector<float> frames ((size_t) (info.frames * info.channels));
    const auto got = sf_readf_float (in, frames.data(), info.frames);
    sf_close (in);
    std::vector<double> levels ((size_t) info.channels, 0.0);
    for (sf_count_t i = 0; i < got; ++i)
        for (int ch = 0; ch < info.channels; ++ch)
            levels[(size_t) ch] += frames[(size_t) (i * info.channels + ch)] * frames[(size_t) (i * info.channels + ch)];
    for (auto& level : levels)
        level = got > 0 ? std::sqrt (level / (double) got) : 0.0;
    return levels;
}

TEST_F (RenderCli, ReadmeExamplesRunAsWritten)
{
    const auto lines = exampleLines (juce::File (SPOOLWANE_README).loadFileAsString(), "## Rendering from the command line");
    ASSERT_GE (lines.size(), 5u) << "the README's examples were not found";

    // The inputs the examples name, in their formats, each a few seconds
    // long, and a small folder tree for the batch.
    const auto music = makeTestSignal (2, (int) kRateHz * 5);
    for (const char* name : { "in.wav", "in.flac", "in.ogg", "in.aiff", "in.caf", "library/kick.wav", "library/room/snare.flac" })
        ASSERT_TRUE (writeAudio (dir.getChildFile (name), music)) << name;

    // Each line runs as a user would type it: in a shell, in the folder, with
    // the renderer on PATH.
    const auto exeFolder = juce::File (SPOOLWANE_RENDER_EXE).getParentDirectory().getFullPathName().toStdString();
    const auto* path = std::getenv ("PATH");
    for (const auto& line : lines)
    {
        SCOPED_TRACE (line);
        const auto args = words (line);
        ASSERT_FALSE (args.empty());
        ASSERT_EQ (args.front(), "spoolwane-render");
        std::string output;
        for (const auto& a : args)
            if (isAudioFile (a))
                output = a; // the last audio file named is the output

        const auto r = runProcess ("/bin/sh", { "-c", "cd '" + dir.getFullPathName().toStdString() + "' && " + line },
                                   { "HOME=" + home.getFullPathName().toStdString(),
                                     "PATH=" + exeFolder + ":" + (path != nullptr ? path : "/usr/bin:/bin") });
        ASSERT_EQ (r.exitCode, 0) << r.err;
        EXPECT_EQ (r.err.find ("warning"), std::string::npos) << r.err;

        if (! output.empty() && output.rfind ("in.", 0) != 0)
        {
            const auto levels = channelLevels (dir.getChildFile (output));
            ASSERT_EQ (levels.size(), 2u) << output;
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_GT (levels[(size_t) ch], 0.01) << output << " channel " << ch;
        }
    }
    EXPECT_TRUE (dir.getChildFile ("rendered/room/snare.flac").existsAsFile()) << "the batch example kept no folders";
}
} // namespace
