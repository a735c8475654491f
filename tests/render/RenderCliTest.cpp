// Runs the built spoolwane-render as a child process, exactly as a user or a
// script would, and checks the files it writes (or refuses to write).

#include "RenderCliFixture.h"

#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace
{
using namespace render_test;

// Starts the renderer with one command line after another and checks the exit code, the messages
// and the files read back through JUCE. Renders with mix=0 are compared with the input sample by
// sample, which pins down latency, channel order and block handling. Other tests save a state and
// read its PARAM values to see how presets, states and --set combine. The second half is a table
// of command lines that must be refused. Each row runs twice, once with a new output name and once
// over an existing file, and expectRefusal compares the folder before and after.
TEST_F (RenderCli, WritesStereoTwentyFourBitByDefault)
{
    const auto r = render ({ input.getFullPathName().toStdString(), path ("out.wav") });
    ASSERT_EQ (r.exitCode, 0) << r.err;

    const auto out = readWav (dir.getChildFile ("out.wav"));
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (out->audio.getNumChannels(), 2);
    EXPECT_EQ (out->bitsPerSample, 24u);
    EXPECT_FALSE (out->isFloat);
    EXPECT_EQ (out->sampleRateHz, kRateHz);
    EXPECT_EQ (out->audio.getNumSamples(), kInputSamples) << "latency compensation should keep the input's length";
    // Format and length would also be right for a silent file, so the level is checked as well.
    EXPECT_GT (out->audio.getRMSLevel (0, 0, kInputSamples), 0.01f);
}

TEST_F (RenderCli, FloatFlagWritesThirtyTwoBitFloat)
{
    const auto r = render ({ "--float", input.getFullPathName().toStdString(), path ("out.wav") });
    ASSERT_EQ (r.exitCode, 0) << r.err;

    const auto out = readWav (dir.getChildFile ("out.wav"));
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (out->bitsPerSample, 32u);
    // 32 bits could also mean integer samples, so the depth alone does not prove the format.
    EXPECT_TRUE (out->isFloat);
    EXPECT_EQ (out->audio.getNumChannels(), 2);
    EXPECT_EQ (out->audio.getNumSamples(), kInputSamples);
}

// With the wet path muted the output is the dry signal: after latency
// compensation it must be the input itself, sample for sample, whatever the
// host block size.
class RenderCliDryPath : public RenderCli, public ::testing::WithParamInterface<int>
{
};

TEST_P (RenderCliDryPath, LinesUpWithTheInput)
{
    const auto block = std::to_string (GetParam());
    const auto r = render ({ "--set", "mix=0", "--block", block, input.getFullPathName().toStdString(), path ("out.wav") });
    ASSERT_EQ (r.exitCode, 0) << r.err;

    const auto out = readWav (dir.getChildFile ("out.wav"));
    ASSERT_NE (out, nullptr);
    ASSERT_EQ (out->audio.getNumSamples(), kInputSamples);
    // Each channel is compared with its own original. The channels carry different tones, so
    // swapped or folded channels fail here. The output went through 24-bit files on the way in and
    // out, which is why a small tolerance is allowed instead of equality.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LE (maxDifference (out->audio, ch, 0, original, ch, 0, kInputSamples), kTwentyFourBitTolerance)
            << "channel " << ch;
}

// One sample is the smallest possible block. 100 is shorter than the 384 samples of latency and
// does not divide them. 512 and 4096 are longer than the latency and leave a partial last block:
// 12000 is 23 blocks of 512 and 224 samples over.
INSTANTIATE_TEST_SUITE_P (BlockSizes, RenderCliDryPath, ::testing::Values (512, 1, 100, 4096));

TEST_F (RenderCli, KeepLatencyDelaysTheOutputByTheLatency)
{
    const auto r = render ({ "--set", "mix=0", "--keep-latency", input.getFullPathName().toStdString(), path ("out.wav") });
    ASSERT_EQ (r.exitCode, 0) << r.err;

    const auto out = readWav (dir.getChildFile ("out.wav"));
    ASSERT_NE (out, nullptr);
    // The output grows by the latency, to 12000 + 384 = 12384 samples, so the end of the input is
    // not cut off.
    ASSERT_EQ (out->audio.getNumSamples(), kInputSamples + kLatencyAt48k);
    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE ("channel " + std::to_string (ch));
        EXPECT_EQ (out->audio.getMagnitude (ch, 0, kLatencyAt48k), 0.0f) << "the latency should come out as silence";
        // Output sample 384 is compared with input sample 0, and so on to the end of the input.
        EXPECT_LE (maxDifference (out->audio, ch, kLatencyAt48k, original, ch, 0, kInputSamples), kTwentyFourBitTolerance);
    }
}

TEST_F (RenderCli, MonoInputIsHeardOnBothSides)
{
    const auto mono = makeTestSignal (1, kInputSamples);
    const auto monoFile = dir.getChildFile ("mono.wav");
    ASSERT_TRUE (writeWav (monoFile, mono));

    const auto r = render ({ "--set", "mix=0", monoFile.getFullPathName().toStdString(), path ("out.wav") });
    ASSERT_EQ (r.exitCode, 0) << r.err;

    const auto out = readWav (dir.getChildFile ("out.wav"));
    ASSERT_NE (out, nullptr);
    ASSERT_EQ (out->audio.getNumChannels(), 2);
    ASSERT_EQ (out->audio.getNumSamples(), kInputSamples);
    // Both output channels are held against the one input channel, so a render that fills only the
    // left side fails.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LE (maxDifference (out->audio, ch, 0, mono, 0, 0, kInputSamples), kTwentyFourBitTolerance) << "channel " << ch;
}

TEST_F (RenderCli, FollowsTheInputSampleRate)
{
    const auto file = dir.getChildFile ("441.wav");
    // The same samples under another rate in the header. Nothing is resampled, so the length in
    // samples stays at 12000.
    ASSERT_TRUE (writeWav (file, original, 44100.0));
    const auto r = render ({ "--keep-latency", file.getFullPathName().toStdString(), path ("out.wav") });
    ASSERT_EQ (r.exitCode, 0) << r.err;

    const auto out = readWav (dir.getChildFile ("out.wav"));
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (out->sampleRateHz, 44100.0);
    // 44100 * 0.008 is 352.8, which rounds to 353. A latency fixed at the 384 samples of 48 kHz
    // would show here.
    EXPECT_EQ (out->audio.getNumSamples(), kInputSamples + 353) << "8 ms at 44.1 kHz";
}

TEST_F (RenderCli, DemoRendersAFewSecondsOfMusic)
{
    // The demo brings its own material, so the only file named is the output.
    const auto r = render ({ "--demo", path ("demo.wav") });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    EXPECT_NE (r.out.find ("demo.wav"), std::string::npos) << "the summary should say where the file went";

    const auto out = readWav (dir.getChildFile ("demo.wav"));
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (out->sampleRateHz, 48000.0);
    EXPECT_EQ (out->audio.getNumChannels(), 2);
    const double seconds = out->audio.getNumSamples() / out->sampleRateHz;
    EXPECT_GE (seconds, 3.0);
    EXPECT_LE (seconds, 15.0);
    // Checked for each channel, because a demo that is silent on one side would still have the
    // right length and format.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_GT (out->audio.getRMSLevel (ch, 0, out->audio.getNumSamples()), 0.02f) << "channel " << ch;
}

TEST_F (RenderCli, SavedStateReproducesTheRenderBitExactly)
{
    const auto state = path ("sound.state");
    // Float output keeps small differences that rounding to 24 bits could hide, which the
    // comparison for exact equality needs.
    const auto first = render ({ "--float", "--preset", "Rewound VHS", "--set", "wow=40", "--set", "running=off",
                                 "--save-state", state, input.getFullPathName().toStdString(), path ("a.wav") });
    ASSERT_EQ (first.exitCode, 0) << first.err;
    // No preset and no --set here: whatever the sound needs has to come out of the state file.
    const auto second = render ({ "--float", "--state", state, input.getFullPathName().toStdString(), path ("b.wav") });
    ASSERT_EQ (second.exitCode, 0) << second.err;

    const auto a = readWav (dir.getChildFile ("a.wav"));
    const auto b = readWav (dir.getChildFile ("b.wav"));
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    // Has to hold before the comparison, which reads both buffers up to the length of the first.
    ASSERT_EQ (a->audio.getNumSamples(), b->audio.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (maxDifference (a->audio, ch, 0, b->audio, ch, 0, a->audio.getNumSamples()), 0.0f) << "channel " << ch;

    // The state holds what was asked for: the preset's profile and the override.
    juce::MemoryBlock block;
    ASSERT_TRUE (juce::File (state).loadFileAsData (block));
    // Undoes JUCE's binary wrapping of the XML and returns null when the block does not have that
    // form.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    std::map<juce::String, double> values;
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
    EXPECT_DOUBLE_EQ (values["wow"], 40.0);
    EXPECT_DOUBLE_EQ (values["profile"], 4.0); // "Rewound VHS" runs on "VHS Linear"
    EXPECT_DOUBLE_EQ (values["running"], 0.0);
    // Dropout is not set on the command line, so this shows that the state holds more than the
    // overrides.
    EXPECT_DOUBLE_EQ (values["dropout"], 25.0);
}

TEST_F (RenderCli, SettingsOverrideThePresetAndThePresetOverridesTheState)
{
    const auto base = path ("base.state");
    // Without an input or output nothing is rendered, and the command only writes the state.
    ASSERT_EQ (render ({ "--set", "crush=70", "--set", "wow=5", "--save-state", base }).exitCode, 0);

    const auto combined = path ("combined.state");
    // Three layers, each over the one before. Wow is 5 in the state and becomes 7 through the
    // preset. Crush is 70 in the state and falls back to 0, because the preset does not name it.
    // Flutter ends at 33, whatever the first two say.
    const auto r = render ({ "--state", base, "--preset", "Chrome Glow", "--set", "flutter=33", "--save-state", combined });
    ASSERT_EQ (r.exitCode, 0) << r.err;

    juce::MemoryBlock block;
    ASSERT_TRUE (juce::File (combined).loadFileAsData (block));
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    std::map<juce::String, double> values;
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
    EXPECT_DOUBLE_EQ (values["crush"], 0.0) << "the preset resets what it does not name";
    EXPECT_DOUBLE_EQ (values["wow"], 7.0) << "the preset's own value";
    EXPECT_DOUBLE_EQ (values["flutter"], 33.0) << "--set comes last";
}

TEST_F (RenderCli, ListsFactoryAndUserPresets)
{
    // render() sets HOME to this private folder, so the renderer looks for user presets here. The
    // extra subfolder makes sure that presets are also found one level down.
    const auto folder = home.getChildFile ("Documents/Pellam Quennet/Presets/Spoolwane/Lo-Fi");
    ASSERT_TRUE (folder.createDirectory());
    // The XML holds no name, so "Warm Dust" can only come from the file name.
    ASSERT_TRUE (folder.getChildFile ("Warm Dust.pqpreset")
                     .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<PARAMS><PARAM id=\"wow\" value=\"55.0\"/><PARAM id=\"noise\" value=\"61.0\"/>"
                                       "<EXTRA/><VARY/></PARAMS>\n"));

    const auto list = render ({ "--list-presets" });
    ASSERT_EQ (list.exitCode, 0) << list.err;
    for (const char* name : { "Init", "Sunday Cassette", "Chrome Glow", "Bedroom Four-Track", "Hi-Fi Haze", "Rewound VHS",
                              "Studio Reel", "Pocket Memo", "Block Party 86", "Chewed Tape", "Warm Dust" })
        EXPECT_NE (list.out.find (name), std::string::npos) << name << " missing from:\n" << list.out;

    const auto state = path ("user.state");
    // Being listed is not enough: the user preset must also load by name, and its two values must
    // reach the state.
    const auto r = render ({ "--preset", "Warm Dust", "--save-state", state });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    juce::MemoryBlock block;
    ASSERT_TRUE (juce::File (state).loadFileAsData (block));
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    std::map<juce::String, double> values;
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
    EXPECT_DOUBLE_EQ (values["wow"], 55.0);
    EXPECT_DOUBLE_EQ (values["noise"], 61.0);
}

TEST_F (RenderCli, VaryRendersTheSameEveryRun)
{
    // Wow and drive wandering every 1/64 note: a new random target every 31 ms.
    const auto folder = home.getChildFile ("Documents/Pellam Quennet/Presets/Spoolwane");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Wander.pqpreset")
                     .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<PARAMS><PARAM id=\"wow\" value=\"40.0\"/><PARAM id=\"drive\" value=\"50.0\"/>"
                                       "<EXTRA/><VARY wow=\"0.5\" drive=\"0.5\" pq_rate=\"0\"/></PARAMS>\n"));

    const auto first = path ("first.wav");
    const auto second = path ("second.wav");
    // Two separate processes, so nothing can carry over from one run to the next. The 12000
    // samples last 250 ms, which gives the wandering values about eight new targets to differ in.
    for (const auto& out : { first, second })
    {
        const auto r = render ({ "--preset", "Wander", "--float", input.getFullPathName().toStdString(), out });
        ASSERT_EQ (r.exitCode, 0) << r.err;
    }

    juce::MemoryBlock a, b;
    ASSERT_TRUE (juce::File (first).loadFileAsData (a));
    ASSERT_TRUE (juce::File (second).loadFileAsData (b));
    // Two empty or nearly empty files would also be equal. A stereo float file of this length
    // holds 96000 bytes of samples, well above the limit.
    EXPECT_GT (a.getSize(), (size_t) kInputSamples);
    // Compares the whole files, headers included. A plain EXPECT_TRUE keeps googletest from
    // printing the contents of both blocks on failure.
    EXPECT_TRUE (a == b) << "two renders of the same Vary settings differ";
}

TEST_F (RenderCli, HelpExplainsUsage)
{
    const auto r = render ({ "--help" });
    EXPECT_EQ (r.exitCode, 0);
    EXPECT_NE (r.out.find ("Usage: spoolwane-render"), std::string::npos);
    EXPECT_NE (r.out.find ("--keep-latency"), std::string::npos);
}

//==============================================================================
// Bad input: a clear one-line error, a non-zero exit and nothing written.

struct BadInputCase
{
    // Meant for people: it appears in traces and through PrintTo. The test's own name is built
    // from the index, as this text contains spaces.
    const char* name;
    std::vector<std::string> args; // "{in}", "{out}" and "{dir}" are replaced
    // Has to occur somewhere in the error line; the rest of the wording is free to change.
    const char* expectedInMessage;
    const char* alsoExpected = nullptr; // e.g. a valid choice the message should list
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadInputCase. Without it a failing case would be printed as raw bytes.
void PrintTo (const BadInputCase& c, std::ostream* os)
{
    *os << c.name;
}

// Surrounds the good input with files that are each wrong in one particular way, so that a row of
// the table can name the one it needs. A fresh folder is filled for each test, which keeps cases
// from affecting one another.
class RenderCliBadInput : public RenderCli, public ::testing::WithParamInterface<BadInputCase>
{
protected:
    void SetUp() override
    {
        // Creates dir, input and original, which everything below uses.
        RenderCli::SetUp();
        ASSERT_TRUE (dir.getChildFile ("garbage.wav").replaceWithText ("this is not audio"));
        ASSERT_TRUE (dir.getChildFile ("garbage.state").replaceWithText ("not a state at all"));

        juce::MemoryBlock badXml;
        badXml.append ("VC2!", 4);
        // The text breaks off inside a tag while the header in front of it is complete, so the
        // refusal has to come from the XML and not from the missing "VC2!" that garbage.state
        // covers.
        const char text[] = "<PARAMS><PARAM id=";
        // sizeof counts the terminating zero, and the same number of bytes is appended below, so
        // the stated length matches the data.
        const juce::uint32 length = sizeof (text);
        badXml.append (&length, 4);
        badXml.append (text, sizeof (text));
        ASSERT_TRUE (dir.getChildFile ("badxml.state").replaceWithData (badXml.getData(), badXml.getSize()));

        // A processing instruction followed by text inside an element sends
        // JUCE's own XML reader into an endless loop.
        juce::MemoryBlock hangXml;
        hangXml.append ("VC2!", 4);
        // Wrapped like the case above, with a valid header and a matching length. The renderer has
        // to refuse this text without giving it to that reader, or the child process would not
        // end.
        const char hangText[] = "<?xml version=\"1.0\"?>\n<PARAMS> <?x?>t</PARAMS>";
        const juce::uint32 hangLength = sizeof (hangText);
        hangXml.append (&hangLength, 4);
        hangXml.append (hangText, sizeof (hangText));
        ASSERT_TRUE (dir.getChildFile ("hangxml.state").replaceWithData (hangXml.getData(), hangXml.getSize()));

        juce::MemoryBlock notANumber;
        // JUCE's own writer makes the wrapping, and the XML is well formed with the expected root,
        // so only the value "nan" is left to object to.
        juce::AudioProcessor::copyXmlToBinary (
            *juce::parseXML ("<PARAMS><PARAM id=\"wow\" value=\"nan\"/><EXTRA/><VARY/></PARAMS>"), notANumber);
        ASSERT_TRUE (dir.getChildFile ("nan.state").replaceWithData (notANumber.getData(), notANumber.getSize()));

        // A valid, readable file, so the refusal must be about the channel count and not about the
        // format.
        ASSERT_TRUE (writeWav (dir.getChildFile ("three.wav"), makeTestSignal (3, 480)));

        // Outputs a rename must never replace, and inputs that end early.
        ASSERT_EQ (mkfifo (dir.getChildFile ("fifo").getFullPathName().toRawUTF8(), 0600), 0);
        // Creates dangling.wav as a link to gone/x.wav, whose folder is never made. The link
        // itself exists although its target does not, so a plain check for existence could take
        // the name for a free one.
        ASSERT_TRUE (dir.getChildFile ("gone/x.wav").createSymbolicLink (dir.getChildFile ("dangling.wav"), false));
        // Good audio that is neither input nor output of the command, used as a target for
        // --save-state to show that a file which is not a state is not replaced.
        ASSERT_TRUE (input.copyFileTo (dir.getChildFile ("other.wav")));
        ASSERT_TRUE (writeWav (dir.getChildFile ("cut.wav"), original));
        // The header at the start survives the cut and still promises 12000 samples, so the file
        // opens normally and the loss shows only when the samples are read.
        ASSERT_TRUE (cutShort (dir.getChildFile ("cut.wav"), 0.5));
        ASSERT_TRUE (writeFlac (dir.getChildFile ("cut.flac"), original));
        ASSERT_TRUE (cutShort (dir.getChildFile ("cut.flac"), 0.6));

        juce::MemoryBlock otherRoot;
        // Correct wrapping and correct XML, but another root element, so the check of the root is
        // reached.
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SOMETHING"), otherRoot);
        ASSERT_TRUE (dir.getChildFile ("otherroot.state").replaceWithData (otherRoot.getData(), otherRoot.getSize()));
    }

    // Turns a row's arguments into real ones. The table is built before any scratch folder exists,
    // so paths can only be filled in here, and out lets the same row serve both tests.
    std::vector<std::string> expand (const std::vector<std::string>& args, const std::string& out) const
    {
        std::vector<std::string> result;
        for (auto a : args)
        {
            const std::pair<const char*, std::string> tokens[] = {
                { "{in}", input.getFullPathName().toStdString() }, { "{out}", out }, { "{dir}", dir.getFullPathName().toStdString() }
            };
            // Replaces the first occurrence of each token, and arguments without a token pass
            // through unchanged. "{dir}/./in.wav" becomes the scratch folder followed by
            // /./in.wav, which names the input by a different spelling.
            for (const auto& [token, value] : tokens)
                if (const auto at = a.find (token); at != std::string::npos)
                    a.replace (at, std::strlen (token), value);
            result.push_back (a);
        }
        return result;
    }

    // Runs the current case and checks the refusal from all sides: exit code, message, silent
    // standard output and an unchanged folder. Files a test needs in place must be created before
    // the call, since the state of the folder is recorded at the start.
    void expectRefusal (const std::string& out)
    {
        const auto& c = GetParam();
        // Names and sizes of the files directly in dir. A temporary file left behind would show up
        // as an extra entry.
        const auto before = listing();
        // Sizes alone would miss a rewrite of the same length, so the contents of the input are
        // kept as well.
        const auto inputBytes = input.loadFileAsString();
        const auto existing = dir.getChildFile ("existing.wav");
        // The file is there only in the second of the two tests; in the first this stays empty and
        // is not used.
        const auto existingBytes = existing.existsAsFile() ? existing.loadFileAsString() : juce::String();

        const auto r = render (expand (c.args, out));

        EXPECT_NE (r.exitCode, 0);
        EXPECT_NE (r.exitCode, -1) << "the renderer crashed";
        EXPECT_NE (r.err.find (c.expectedInMessage), std::string::npos) << r.err;
        if (c.alsoExpected != nullptr)
        {
            EXPECT_NE (r.err.find (c.alsoExpected), std::string::npos) << r.err;
        }
        // Has to stop the test before the next check. For an empty string both find and size() - 1
        // give npos, so the comparison would pass with no message at all.
        ASSERT_FALSE (r.err.empty());
        // The first newline must also be the last character. For "bad\n" both sides are 3; a
        // second line would put the first newline earlier, and a missing one would give npos.
        EXPECT_EQ (r.err.find ('\n'), r.err.size() - 1) << "expected exactly one line:\n" << r.err;
        EXPECT_TRUE (r.out.empty()) << r.out;

        // The FIFO and the other prepared files are part of the folder too, so this also covers
        // cases that aim at one of them instead of {out}.
        EXPECT_EQ (listing(), before) << "a file was created, removed or resized";
        EXPECT_EQ (input.loadFileAsString(), inputBytes);
        if (existing.existsAsFile())
        {
            EXPECT_EQ (existing.loadFileAsString(), existingBytes);
        }
    }
};

TEST_P (RenderCliBadInput, CreatesNoNewFile)
{
    SCOPED_TRACE (GetParam().name);
    expectRefusal (path ("new.wav"));
    EXPECT_FALSE (dir.getChildFile ("new.wav").exists());
}

TEST_P (RenderCliBadInput, LeavesAnExistingOutputAlone)
{
    SCOPED_TRACE (GetParam().name);
    // Written before the snapshot in expectRefusal, so the folder is expected to contain it
    // afterwards.
    ASSERT_TRUE (dir.getChildFile ("existing.wav").replaceWithText ("earlier render, keep me"));
    expectRefusal (path ("existing.wav"));
    // expectRefusal compares the contents only while the file is still there. Here a deleted file
    // fails too, because it loads as an empty string.
    EXPECT_EQ (dir.getChildFile ("existing.wav").loadFileAsString(), "earlier render, keep me");
}

// Each row runs in both tests above, as Case0, Case1 and so on, since googletest does not accept
// spaces in test names. A row inserted in the middle therefore renames the ones after it. Some
// numbers depend on the fixture: 12000 samples at 48 kHz last 0.250 s, so automation at 0.3 is
// past the end while 0.1 is inside and leaves only the parameter or value to refuse.
INSTANTIATE_TEST_SUITE_P (
    Cases, RenderCliBadInput,
    ::testing::Values (
        BadInputCase { "unknown parameter", { "--set", "wobble=3", "{in}", "{out}" }, "unknown parameter 'wobble'", "flutter" },
        BadInputCase { "value above range", { "--set", "wow=150", "{in}", "{out}" }, "outside the range of 'wow'", "0 to 100" },
        BadInputCase { "value below range", { "--set", "output=-30", "{in}", "{out}" }, "outside the range of 'output'", "-24 to 12" },
        BadInputCase { "value not a number", { "--set", "drive=lots", "{in}", "{out}" }, "not a number" },
        BadInputCase { "profile index too high", { "--set", "profile=8", "{in}", "{out}" }, "outside 'profile'", "Boombox" },
        BadInputCase { "profile index not whole", { "--set", "profile=2.9999", "{in}", "{out}" }, "not a whole index", "an index from 0 to 7" },
        BadInputCase { "value beyond a double", { "--set", "wow=1e309", "{in}", "{out}" }, "outside the range of 'wow'", "0 to 100" },
        BadInputCase { "value with a unit of another parameter", { "--set", "time=2dB", "{in}", "{out}" }, "unit it does not take", "in s" },
        BadInputCase { "unknown profile name", { "--set", "profile=Walkman", "{in}", "{out}" }, "unknown profile 'Walkman'", "Reel 15 ips" },
        BadInputCase { "bad switch word", { "--set", "running=maybe", "{in}", "{out}" }, "'running' must be on, off" },
        BadInputCase { "unknown preset", { "--preset", "Broken Walkman", "{in}", "{out}" }, "unknown preset 'Broken Walkman'", "Chewed Tape" },
        BadInputCase { "missing input", { "{dir}/nowhere.wav", "{out}" }, "input file not found" },
        BadInputCase { "unreadable input", { "{dir}/garbage.wav", "{out}" }, "cannot read input file" },
        BadInputCase { "three-channel input", { "{dir}/three.wav", "{out}" }, "only mono and stereo" },
        BadInputCase { "output is the input", { "{in}", "{dir}/./in.wav" }, "would overwrite the input" },
        BadInputCase { "missing output folder", { "{in}", "{dir}/no/such/folder/out.wav" }, "folder does not exist" },
        BadInputCase { "output is a folder", { "{in}", "{dir}" }, "output is a folder" },
        BadInputCase { "block size zero", { "--block", "0", "{in}", "{out}" }, "bad block size" },
        BadInputCase { "block size not a number", { "--block", "big", "{in}", "{out}" }, "bad block size" },
        BadInputCase { "missing state file", { "--state", "{dir}/none.state", "{in}", "{out}" }, "state file not found" },
        BadInputCase { "state without header", { "--state", "{dir}/garbage.state", "{in}", "{out}" }, "VC2!" },
        BadInputCase { "state with broken XML", { "--state", "{dir}/badxml.state", "{in}", "{out}" }, "does not parse" },
        BadInputCase { "state with XML that hangs JUCE's reader", { "--state", "{dir}/hangxml.state", "{in}", "{out}" }, "does not parse" },
        BadInputCase { "state with a value that is not a number", { "--state", "{dir}/nan.state", "{in}", "{out}" }, "not a finite number" },
        BadInputCase { "state with another root", { "--state", "{dir}/otherroot.state", "{in}", "{out}" }, "<SOMETHING>" },
        BadInputCase { "save-state over the input", { "--save-state", "{in}", "{in}", "{out}" }, "--save-state must name a file of its own" },
        BadInputCase { "missing state folder", { "--save-state", "{dir}/no/such/x.state", "{in}", "{out}" }, "state file folder does not exist" },
        BadInputCase { "output is a FIFO", { "{in}", "{dir}/fifo" }, "not a regular file" },
        BadInputCase { "output is a link to nowhere", { "{in}", "{dir}/dangling.wav" }, "symbolic link to nowhere" },
        BadInputCase { "state file is a FIFO", { "--save-state", "{dir}/fifo", "{in}", "{out}" }, "not a regular file" },
        BadInputCase { "save-state over other audio", { "--save-state", "{dir}/other.wav" }, "not a saved state" },
        BadInputCase { "WAV cut short", { "{dir}/cut.wav", "{out}" }, "input ends early", "of 12000 samples" },
        BadInputCase { "FLAC cut short", { "{dir}/cut.flac", "{out}" }, "input ends early", "--allow-truncated" },
        BadInputCase { "unknown output extension", { "{in}", "{dir}/out.xyz" }, "unknown output format '.xyz'", ".flac" },
        BadInputCase { "float into FLAC", { "--float", "{in}", "{dir}/out.flac" }, "--float needs a .wav output" },
        BadInputCase { "automation past the end", { "--at", "0.3=mix=0", "{in}", "{out}" }, "--at 0.3 is past the end", "0.250 s" },
        BadInputCase { "automation of an unknown parameter", { "--at", "0.1=wobble=1", "{in}", "{out}" }, "--at 0.1: unknown parameter 'wobble'" },
        BadInputCase { "automation value out of range", { "--at", "0.1=mix=150", "{in}", "{out}" }, "outside the range of 'mix'" },
        BadInputCase { "automation without a render", { "--at", "0.1=mix=1", "--save-state", "{dir}/s.state" }, "--at needs an input" },
        BadInputCase { "unknown option", { "--louder", "{in}", "{out}" }, "unknown option '--louder'" },
        BadInputCase { "missing output", { "{in}" }, "missing output file" }),
    [] (const auto& caseInfo) { return "Case" + std::to_string (caseInfo.index); });

} // namespace
