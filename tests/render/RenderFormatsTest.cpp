// What the renderer writes: the format the output's extension names, a
// warning when integer output clips, and the small things a user asks of a
// command-line tool (version, preset numbers, names in any case).

#include "RenderCliFixture.h"

namespace
{
using namespace render_test;

// JUCE's manager goes through the formats registered here and hands back a reader the caller owns,
// or null when none of them accepts the file, so callers assert on the result before using it.
std::unique_ptr<juce::AudioFormatReader> openAny (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
}

struct FormatCase
{
    // Written without the dot, because it also ends the generated test name, where googletest
    // allows only letters, digits and underscores.
    const char* extension;
    const char* formatName; // as JUCE's reader names it
    // Chooses the tolerance of the sample comparison: true holds the file to
    // kTwentyFourBitTolerance, false to 0.05.
    bool lossless;
};

// googletest finds this through the namespace of its argument, so it has to stay beside
// FormatCase; without it a failure would show the struct as raw bytes.
void PrintTo (const FormatCase& c, std::ostream* os)
{
    *os << c.extension;
}

class RenderCliFormats : public RenderCli, public ::testing::WithParamInterface<FormatCase>
{
};

// The file is read back through JUCE rather than judged by its name, so a file with the right
// extension and the wrong contents fails.
TEST_P (RenderCliFormats, ExtensionChoosesTheFormat)
{
    const auto& c = GetParam();
    const auto name = juce::String ("out.") + c.extension;
    ASSERT_EQ (render ({ "--set", "mix=0", input.getFullPathName().toStdString(), path (name) }).exitCode, 0);

    auto reader = openAny (dir.getChildFile (name));
    ASSERT_NE (reader, nullptr);
    // Only the start is compared, since JUCE's names go on after the format, as in "WAV file".
    EXPECT_TRUE (reader->getFormatName().startsWith (c.formatName)) << reader->getFormatName();
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, kRateHz);
    // The exact length is required of Ogg as well. This is an ASSERT because the buffer and the
    // comparison below both count on kInputSamples frames.
    ASSERT_EQ (reader->lengthInSamples, kInputSamples);

    juce::AudioBuffer<float> audio (2, kInputSamples);
    // The two flags ask for the left and the right channel, so both rows of the buffer are filled
    // before they are compared.
    reader->read (&audio, 0, kInputSamples, 0, true, true);
    // At mix 0 the output is the input; lossy coding only approximates it.
    const float tolerance = c.lossless ? kTwentyFourBitTolerance : 0.05f;
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LE (maxDifference (audio, ch, 0, original, ch, 0, kInputSamples), tolerance) << "channel " << ch;
}

// The last argument names each test after its extension, as in
// Extensions/RenderCliFormats.ExtensionChoosesTheFormat/flac. Two rows with the same extension
// would give two tests one name, which googletest refuses.
INSTANTIATE_TEST_SUITE_P (Extensions, RenderCliFormats,
                          ::testing::Values (FormatCase { "wav", "WAV", true }, FormatCase { "aiff", "AIFF", true },
                                             FormatCase { "aif", "AIFF", true }, FormatCase { "flac", "FLAC", true },
                                             FormatCase { "ogg", "Ogg", false }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.extension); });

TEST_F (RenderCli, FloatWavCarriesTheExtensibleHeader)
{
    ASSERT_EQ (render ({ "--float", input.getFullPathName().toStdString(), path ("out.wav") }).exitCode, 0);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (dir.getChildFile ("out.wav").loadFileAsData (bytes));
    // The search below copies 200 bytes from the start of the file, so the file has to be longer
    // than that.
    ASSERT_GT (bytes.getSize(), 200u);
    // The first "fmt " chunk's format tag: WAVE_FORMAT_EXTENSIBLE, with the IEEE float sub-format.
    const auto* data = static_cast<const unsigned char*> (bytes.getData());
    // The length is passed explicitly because a WAV header contains zero bytes, and a string built
    // from the pointer alone would end at the first of them.
    const auto fmt = std::string ((const char*) data, 200).find ("fmt ");
    ASSERT_NE (fmt, std::string::npos);
    // The 8 bytes skipped are the chunk's name and its size. The tag is little-endian: bytes fe ff
    // combine as 0xfe | 0xff << 8 = 0xfffe.
    EXPECT_EQ (data[fmt + 8] | (data[fmt + 9] << 8), 0xfffe);
    // The sub-format begins 24 bytes into the chunk's body: 16 of basic fields, 2 for the
    // extension's size, 2 for the valid bits and 4 for the channel mask. Its first two bytes hold
    // the plain format tag, 3 for float.
    EXPECT_EQ (data[fmt + 8 + 24] | (data[fmt + 8 + 25] << 8), 3) << "sub-format is not IEEE float";
    // And JUCE still reads it as the float file it is.
    const auto out = readWav (dir.getChildFile ("out.wav"));
    ASSERT_NE (out, nullptr);
    EXPECT_TRUE (out->isFloat);
    EXPECT_EQ (out->audio.getNumSamples(), kInputSamples);
}

TEST_F (RenderCli, IntegerOutputThatClipsIsReportedAndFloatIsNot)
{
    // A gain of 12 dB multiplies by about 3.98, so a sample beyond about 0.25 passes full scale.
    // The output path is left off so that both runs can share these arguments.
    const std::vector<std::string> loud { "--set", "output=12", "--set", "mix=0", input.getFullPathName().toStdString() };

    auto args = loud;
    args.push_back (path ("int.wav"));
    const auto clipped = render (args);
    ASSERT_EQ (clipped.exitCode, 0) << clipped.err;
    EXPECT_NE (clipped.err.find ("warning:"), std::string::npos) << clipped.err;
    // The match stops after the plus sign: the peak must be reported as above full scale, but its
    // value is not fixed here.
    EXPECT_NE (clipped.err.find ("clipped at full scale (peak +"), std::string::npos) << clipped.err;
    EXPECT_NE (clipped.err.find ("--float"), std::string::npos) << clipped.err;

    args = loud;
    args.insert (args.begin(), "--float");
    args.push_back (path ("float.wav"));
    const auto unclipped = render (args);
    ASSERT_EQ (unclipped.exitCode, 0) << unclipped.err;
    EXPECT_EQ (unclipped.err.find ("clipped"), std::string::npos) << unclipped.err;
    // A missing warning alone would also pass if the samples had been clipped silently, so the
    // file itself has to hold a peak above 1.0.
    const auto out = readWav (dir.getChildFile ("float.wav"));
    ASSERT_NE (out, nullptr);
    EXPECT_GT (out->audio.getMagnitude (0, out->audio.getNumSamples()), 1.0f) << "float output was clipped";

    // The same input at default settings shows that the warning depends on the level and is not
    // printed for every integer file.
    const auto quiet = render ({ input.getFullPathName().toStdString(), path ("quiet.wav") });
    EXPECT_EQ (quiet.err.find ("clipped"), std::string::npos) << quiet.err;
}

TEST_F (RenderCli, VersionIsPrinted)
{
    const auto r = render ({ "--version" });
    EXPECT_EQ (r.exitCode, 0);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; what follows the version is left open.
    EXPECT_EQ (r.out.rfind ("spoolwane-render 1.0.0", 0), 0u) << r.out;
}

TEST_F (RenderCli, PresetsByListedNumberAndInAnyCaseMatchTheirName)
{
    // Each spelling writes its own state file, and the three are compared at the end. The "6"
    // depends on the order of the factory presets, which the listing check below pins to the same
    // name.
    for (const auto& [spelling, file] : { std::pair { "Studio Reel", "name.state" }, std::pair { "6", "number.state" },
                                          std::pair { "sTUDIO rEEL", "case.state" } })
    {
        const auto r = render ({ "--preset", spelling, "--save-state", path (file) });
        ASSERT_EQ (r.exitCode, 0) << spelling << ": " << r.err;
    }
    const auto list = render ({ "--list-presets" });
    EXPECT_NE (list.out.find (" 6  Studio Reel"), std::string::npos) << list.out;

    const auto expected = dir.getChildFile ("name.state").loadFileAsString();
    EXPECT_EQ (dir.getChildFile ("number.state").loadFileAsString(), expected);
    EXPECT_EQ (dir.getChildFile ("case.state").loadFileAsString(), expected);
}
} // namespace

namespace
{
using namespace render_test;

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    // An ASSERT cannot be used in a function that returns a value, so a failed load is recorded
    // and the caller carries on with the block as it is.
    EXPECT_TRUE (file.loadFileAsData (block)) << file.getFullPathName();
    return block;
}

// The parameter values a saved state holds (its preset name aside).
std::map<juce::String, double> valuesIn (const juce::File& state)
{
    const auto block = bytesOf (state);
    std::map<juce::String, double> values;
    // Data that is not a state in JUCE's binary XML form gives null here, and the result is then
    // an empty map.
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
    return values;
}

TEST_F (RenderCli, SavedPresetIsListedAndSoundsAsItWasSaved)
{
    // No audio files are given: the preset and the override are combined and only the preset is
    // saved.
    const auto saved = render ({ "--preset", "Chewed Tape", "--set", "mix=60", "--save-preset", "My Chew", "--category", "Drums" });
    ASSERT_EQ (saved.exitCode, 0) << saved.err;
    // The category becomes a folder under the user's presets, and the same word appears in
    // brackets in the listing.
    EXPECT_TRUE (home.getChildFile ("Documents/Pellam Quennet/Presets/Spoolwane/Drums/My Chew.pqpreset").existsAsFile()) << saved.out;

    const auto list = render ({ "--list-presets" });
    EXPECT_NE (list.out.find ("My Chew  [Drums]"), std::string::npos) << list.out;

    ASSERT_EQ (render ({ "--preset", "My Chew", "--save-state", path ("from-preset.state") }).exitCode, 0);
    ASSERT_EQ (render ({ "--preset", "Chewed Tape", "--set", "mix=60", "--save-state", path ("direct.state") }).exitCode, 0);
    const auto values = valuesIn (dir.getChildFile ("from-preset.state"));
    // The loop below walks only the ids of direct.state, so this count is what notices extra
    // values, or two states that are both empty. An id missing from this map makes at() throw,
    // which also fails the test.
    EXPECT_EQ (values.size(), 13u);
    // The preset file keeps values as text, a few decimals deep.
    for (const auto& [id, value] : valuesIn (dir.getChildFile ("direct.state")))
        EXPECT_NEAR (values.at (id), value, 1.0e-4) << id;
}

TEST_F (RenderCli, PresetListMarksUnreadablePresetsAndFactoryNamesAndPresetPicksTheFactoryOne)
{
    const auto folder = home.getChildFile ("Documents/Pellam Quennet/Presets/Spoolwane");
    ASSERT_TRUE (folder.createDirectory());
    // The unclosed tag makes this malformed XML. The listing still has to succeed and show the
    // file with a note.
    ASSERT_TRUE (folder.getChildFile ("Broken.pqpreset").replaceWithText ("<not a preset"));
    // A user preset in the name (another letter case) of a factory one.
    const auto clash = render ({ "--set", "wow=99", "--save-preset", "studio reel" });
    // The name clash is a warning, not a refusal: the preset is saved and the exit code stays 0.
    ASSERT_EQ (clash.exitCode, 0) << clash.err;
    EXPECT_NE (clash.err.find ("--preset picks the factory one"), std::string::npos) << clash.err;

    const auto list = render ({ "--list-presets" });
    ASSERT_EQ (list.exitCode, 0) << list.err;
    // Cuts out one listing line from its name to the line's end. The search respects case, so
    // "studio reel" finds the user's preset and not "Studio Reel". A name that is absent gives an
    // empty string, and the checks below then fail and print the whole list.
    const auto lineOf = [&list] (const std::string& start) {
        const auto at = list.out.find ("  " + start + "  [");
        return at == std::string::npos ? std::string() : list.out.substr (at, list.out.find ('\n', at) - at);
    };
    EXPECT_NE (lineOf ("Broken").find ("cannot be read"), std::string::npos) << list.out;
    EXPECT_NE (lineOf ("studio reel").find ("a factory preset has this name"), std::string::npos) << list.out;

    // The user's preset was saved with wow at 99, so loading it by mistake would show in the
    // state; number 6 gives the factory sound without going through the name.
    ASSERT_EQ (render ({ "--preset", "studio reel", "--save-state", path ("picked.state") }).exitCode, 0);
    ASSERT_EQ (render ({ "--preset", "6", "--save-state", path ("factory.state") }).exitCode, 0);
    EXPECT_EQ (bytesOf (dir.getChildFile ("picked.state")), bytesOf (dir.getChildFile ("factory.state")));
}

TEST_F (RenderCli, SaveStateMayUpdateTheStateItStartedFrom)
{
    const auto state = path ("sound.state");
    ASSERT_EQ (render ({ "--set", "wow=20", "--save-state", state }).exitCode, 0);
    // One path is both read and written, so the old state must be loaded before the file is
    // replaced; otherwise wow=20 would be lost and the comparison with expected.state would fail.
    const auto updated = render ({ "--state", state, "--set", "noise=70", "--save-state", state });
    ASSERT_EQ (updated.exitCode, 0) << updated.err;
    ASSERT_EQ (render ({ "--set", "wow=20", "--set", "noise=70", "--save-state", path ("expected.state") }).exitCode, 0);
    EXPECT_EQ (bytesOf (juce::File (state)), bytesOf (dir.getChildFile ("expected.state")));
}
} // namespace

namespace
{
using namespace render_test;

TEST_F (RenderCli, ManualPageDescribesEveryOptionTheHelpLists)
{
    const juce::File page (SPOOLWANE_RENDER_MAN);
    ASSERT_TRUE (page.existsAsFile()) << "build the spoolwane-render-man target (help2man)";
    // roff writes a hyphen as "\-" and wraps words in font changes.
    const auto text = page.loadFileAsString().replace ("\\-", "-").replace ("\\fB", "").replace ("\\fR", "").replace ("\\fI", "")
                          .replace ("\\/", "").replace ("\\,", "");
    const auto help = render ({ "--help" });
    ASSERT_EQ (help.exitCode, 0);
    int options = 0;
    for (const auto& line : juce::StringArray::fromLines (juce::String (help.out)))
        if (line.startsWith ("  --"))
        {
            // Keeps the first word of the line, so "  --jobs N" would give "--jobs"; a line with
            // no further space is kept whole.
            const auto option = line.trim().upToFirstOccurrenceOf (" ", false, false);
            EXPECT_TRUE (text.contains (option)) << option << " is not in " << page.getFullPathName();
            ++options;
        }
    // If the layout of the help changed so that no line began with two spaces and "--", the loop
    // would check nothing and pass; this lower bound prevents that.
    EXPECT_GT (options, 25) << help.out;
    EXPECT_TRUE (text.contains (".TH SPOOLWANE-RENDER \"1\""));
}
} // namespace
