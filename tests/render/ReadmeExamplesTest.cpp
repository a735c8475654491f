// Every command the README shows for the renderer runs as written, in order,
// and each audio file it writes holds audible sound on both sides.

#include "RenderCliFixture.h"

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
    return juce::StringArray { ".wav", ".flac", ".ogg", ".aiff", ".aif" }.contains (extension);
}

TEST_F (RenderCli, ReadmeExamplesRunAsWritten)
{
    const auto lines = exampleLines (juce::File (SPOOLWANE_README).loadFileAsString(), "## Rendering from the command line");
    ASSERT_GE (lines.size(), 5u) << "the README's examples were not found";

    // The inputs the examples name, in their formats, each a few seconds long.
    const auto music = makeTestSignal (2, (int) kRateHz * 5);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (const char* name : { "in.wav", "in.flac", "in.ogg", "in.aiff" })
    {
        const auto file = dir.getChildFile (name);
        file.deleteFile();
        auto* format = formats.findFormatForFileExtension (file.getFileExtension());
        ASSERT_NE (format, nullptr) << name;
        std::unique_ptr<juce::OutputStream> stream = file.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format->createWriterFor (stream.get(), kRateHz, 2, format->getPossibleBitDepths().getLast(), {}, 0));
        ASSERT_NE (writer, nullptr) << name;
        stream.release();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (music, 0, music.getNumSamples())) << name;
    }

    for (const auto& line : lines)
    {
        SCOPED_TRACE (line);
        auto args = words (line);
        ASSERT_FALSE (args.empty());
        ASSERT_EQ (args.front(), "spoolwane-render");
        args.erase (args.begin());
        std::string output;
        for (auto& a : args)
            if (isAudioFile (a) || juce::String (a).endsWith (".state"))
            {
                a = path (a);
                if (isAudioFile (a))
                    output = a; // the last audio file named is the output
            }

        const auto r = runProcess (SPOOLWANE_RENDER_EXE, args, { "HOME=" + home.getFullPathName().toStdString() });
        ASSERT_EQ (r.exitCode, 0) << r.err;
        EXPECT_EQ (r.err.find ("warning"), std::string::npos) << r.err;

        if (! output.empty() && output.find ("/in.") == std::string::npos)
        {
            std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (output)));
            ASSERT_NE (reader, nullptr) << output;
            juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
            reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_GT (audio.getRMSLevel (ch, 0, audio.getNumSamples()), 0.01f) << output << " channel " << ch;
        }
    }
}
} // namespace
