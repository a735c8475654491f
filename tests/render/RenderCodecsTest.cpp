// Every common audio file in and out through libsndfile: inputs sox writes
// in each codec render as the input they hold, cut-short files are caught in
// every format, --bits and the 16-bit dither write what they say, and the
// input's metadata reaches the output.

#include "RenderCliFixture.h"

#include <sndfile.h>

namespace
{
using namespace render_test;

// Runs the renderer on small files in the fixture's folder, then opens what it wrote and checks
// samples, lengths, formats, metadata or printed messages. Inputs are made with sox, with
// libsndfile, with the fixture's writer, or by patching bytes. Outputs come back through readWav()
// where a WAV is expected, and through libsndfile handles where the sample format or the tags
// matter. Tests that compare audio with the original pass mix=0, so that only the reading and
// writing can change it. Each step feeds the next, so exit codes and lengths are asserted before
// samples are touched.
struct SoundFileCloser
{
    // unique_ptr skips this for a null handle, so a failed sf_open needs no special care. For a
    // file opened for writing, closing is also what completes the header, so the handle must be
    // gone before anyone else reads the file.
    void operator() (SNDFILE* f) const { sf_close (f); }
};
using SoundFilePtr = std::unique_ptr<SNDFILE, SoundFileCloser>;

struct Decoded
{
    // Zeroed because sf_open, when reading, expects the format field to be 0 for anything but raw
    // files.
    SF_INFO info {};
    std::vector<float> interleaved;
};

// A file that cannot be opened gives zero frames, format 0 and no samples, so callers fail on
// their own format or size checks instead of needing a separate error path.
Decoded decode (const juce::File& file)
{
    Decoded d;
    SoundFilePtr f (sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &d.info));
    if (f == nullptr)
        return {};
    d.interleaved.resize ((size_t) (d.info.frames * d.info.channels));
    // Trims to what was really delivered. sf_readf_float counts frames, not samples: a stereo
    // header claiming 10 frames makes room for 20 floats, and if only 8 frames can be read, 16
    // remain.
    d.interleaved.resize ((size_t) (sf_readf_float (f.get(), d.interleaved.data(), d.info.frames) * d.info.channels));
    return d;
}

ProcessResult sox (const std::vector<std::string>& args)
{
    return runProcess ("/usr/bin/sox", args);
}

// sox writes the input in a codec of its own choosing from these words.
struct InputCodecCase
{
    // Becomes part of the test's name, where googletest takes only letters, digits and
    // underscores, and it must be unique in the suite.
    const char* name;
    const char* file;
    // Placed between the input and the output name, because sox applies format options to the file
    // that follows them.
    std::vector<std::string> soxOptions;
    // Also a switch: a value above kTwentyFourBitTolerance turns on the closer comparison with
    // sox's own decoding.
    float tolerance; // against the 24-bit original, at mix 0 (ADPCM's start only settles)
    // The exact length expected of both the render and sox's decoding, not an upper limit.
    int paddedTo = kInputSamples; // ADPCM fills its last block with silence
};

// googletest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it, failures would show the struct's raw bytes.
void PrintTo (const InputCodecCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderInputCodecs : public RenderCli, public ::testing::WithParamInterface<InputCodecCase>
{
};

TEST_P (RenderInputCodecs, RenderTheAudioTheyHold)
{
    const auto& c = GetParam();
    const auto coded = dir.getChildFile (c.file);
    auto args = std::vector<std::string> { input.getFullPathName().toStdString() };
    args.insert (args.end(), c.soxOptions.begin(), c.soxOptions.end());
    args.push_back (coded.getFullPathName().toStdString());
    ASSERT_EQ (sox (args).exitCode, 0) << "sox could not write " << c.file;

    // sox's own decoding of the file is what the render must hold.
    const auto decoded = dir.getChildFile ("decoded.wav");
    // Decoded to 32-bit float so that the reference gains no coarser rounding of its own, which
    // would count against the tight tolerance below.
    ASSERT_EQ (sox ({ coded.getFullPathName().toStdString(), "-e", "floating-point", "-b", "32", decoded.getFullPathName().toStdString() }).exitCode, 0);
    const auto reference = readWav (decoded);
    ASSERT_NE (reference, nullptr);

    const auto r = render ({ "--set", "mix=0", coded.getFullPathName().toStdString(), path ("out.wav") });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    const auto out = readWav (dir.getChildFile ("out.wav"));
    ASSERT_NE (out, nullptr);
    // Both lengths are asserted before the loop because maxDifference is then asked for paddedTo
    // samples of each buffer.
    ASSERT_EQ (out->audio.getNumSamples(), c.paddedTo);
    ASSERT_EQ (reference->audio.getNumSamples(), c.paddedTo);
    for (int ch = 0; ch < 2; ++ch)
    {
        // For ADPCM the tolerance of 1.0 against the original proves little, so this comparison
        // carries the case. Cases already held to the 24-bit tolerance against the original do not
        // need it.
        if (c.tolerance > kTwentyFourBitTolerance) // a coded file decodes alike everywhere
        {
            EXPECT_LE (maxDifference (out->audio, ch, 0, reference->audio, ch, 0, c.paddedTo), kTwentyFourBitTolerance) << "channel " << ch;
        }
        // Stops at kInputSamples, since the original has nothing to set against the padding of a
        // last ADPCM block.
        EXPECT_LE (maxDifference (out->audio, ch, 0, original, ch, 0, kInputSamples), c.tolerance) << "channel " << ch;
    }
}

// The extension tells sox which container to write and the options only choose the encoding. With
// no options, as for w64, sox keeps to its own choice for that container.
INSTANTIATE_TEST_SUITE_P (
    Codecs, RenderInputCodecs,
    ::testing::Values (InputCodecCase { "float64", "in64.wav", { "-e", "floating-point", "-b", "64" }, kTwentyFourBitTolerance },
                       InputCodecCase { "ulaw", "inu.wav", { "-e", "u-law" }, 0.02f },
                       InputCodecCase { "alaw", "ina.wav", { "-e", "a-law" }, 0.02f },
                       InputCodecCase { "imaadpcm", "inima.wav", { "-e", "ima-adpcm" }, 1.0f, 12120 },
                       InputCodecCase { "msadpcm", "inms.wav", { "-e", "ms-adpcm" }, 1.0f, 12216 },
                       InputCodecCase { "w64", "in.w64", {}, kTwentyFourBitTolerance },
                       InputCodecCase { "caf", "in.caf", { "-e", "floating-point" }, kTwentyFourBitTolerance },
                       InputCodecCase { "aifc", "in.aifc", { "-e", "floating-point" }, kTwentyFourBitTolerance }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Files whose header gives no data size, as streaming writers leave them.
class RenderStreamingWav : public RenderCli, public ::testing::WithParamInterface<juce::uint32>
{
};

// Only the two size fields of a good WAV are overwritten and the audio stays whole, so the full
// length must come back whatever the header claims.
TEST_P (RenderStreamingWav, ReadsToTheEndOfTheFile)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (input.loadFileAsData (bytes));
    auto* data = static_cast<char*> (bytes.getData());
    // Built with an explicit length, because audio bytes contain zeros that would end a C string
    // early. It is a copy, so patching the block does not disturb it.
    const auto text = std::string (data, bytes.getSize());
    // Takes the first match, so no chunk ahead of the audio may contain the word "data".
    const auto at = text.find ("data");
    ASSERT_NE (at, std::string::npos);
    const auto size = GetParam();
    // The chunk's size follows its four-letter id: with the id at offset 36, bytes 40 to 43 are
    // replaced. The next line does the same for the RIFF size at offset 4. Both tested values read
    // the same in either byte order, so a plain memcpy will do.
    std::memcpy (data + at + 4, &size, 4);
    std::memcpy (data + 4, &size, 4);
    const auto streaming = dir.getChildFile ("streaming.wav");
    ASSERT_TRUE (streaming.replaceWithData (bytes.getData(), bytes.getSize()));

    const auto r = render ({ "--set", "mix=0", streaming.getFullPathName().toStdString(), path ("out.wav") });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    const auto out = readWav (dir.getChildFile ("out.wav"));
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (out->audio.getNumSamples(), kInputSamples);
}

INSTANTIATE_TEST_SUITE_P (Sizes, RenderStreamingWav, ::testing::Values (0xFFFFFFFFu, 0u));

// Cut-short files in each container are refused with the usual message.
class RenderCutCodecs : public RenderCli, public ::testing::WithParamInterface<const char*>
{
};

// The same cut file is rendered twice to the same output name. The first run must fail and leave
// no output, the second must succeed and still mention the cut in its normal messages.
TEST_P (RenderCutCodecs, AreRefusedUnlessAllowed)
{
    // Long enough that half an Ogg file still holds whole pages of audio.
    const auto longInput = dir.getChildFile ("long.wav");
    ASSERT_TRUE (writeWav (longInput, makeTestSignal (2, (int) kRateHz * 4)));
    const auto cut = dir.getChildFile (juce::String ("cut.") + GetParam());
    ASSERT_EQ (sox ({ longInput.getFullPathName().toStdString(), cut.getFullPathName().toStdString() }).exitCode, 0);
    ASSERT_TRUE (cutShort (cut, 0.5));

    const auto refused = render ({ cut.getFullPathName().toStdString(), path ("out.wav") });
    EXPECT_NE (refused.exitCode, 0);
    EXPECT_NE (refused.err.find ("input ends early"), std::string::npos) << refused.err;
    EXPECT_FALSE (dir.getChildFile ("out.wav").exists());

    const auto allowed = render ({ "--allow-truncated", cut.getFullPathName().toStdString(), path ("out.wav") });
    ASSERT_EQ (allowed.exitCode, 0) << allowed.err;
    EXPECT_NE (allowed.out.find ("cut short"), std::string::npos) << allowed.out;
}

INSTANTIATE_TEST_SUITE_P (Containers, RenderCutCodecs, ::testing::Values ("ogg", "aiff", "w64", "wav"),
                          [] (const auto& testInfo) { return std::string (testInfo.param); });

struct BitsCase
{
    std::vector<std::string> options;
    const char* file;
    int subtype;
    // Searched for in the printed summary. The closing comma matters: "CAF, 32-bit," does not
    // match a summary that says "CAF, 32-bit float,".
    const char* summary;
};

void PrintTo (const BitsCase& c, std::ostream* os)
{
    *os << c.file;
}

class RenderBits : public RenderCli, public ::testing::WithParamInterface<BitsCase>
{
};

TEST_P (RenderBits, WriteTheSamplesAsked)
{
    const auto& c = GetParam();
    auto args = c.options;
    // Appended after the case's options so that the input and output names come last.
    args.insert (args.end(), { "--set", "mix=0", input.getFullPathName().toStdString(), path (c.file) });
    const auto r = render (args);
    ASSERT_EQ (r.exitCode, 0) << r.err;
    EXPECT_NE (r.out.find (c.summary), std::string::npos) << r.out;
    const auto out = decode (dir.getChildFile (c.file));
    // The format field packs container, sample format and byte order together, and the mask leaves
    // the sample format alone.
    EXPECT_EQ (out.info.format & SF_FORMAT_SUBMASK, c.subtype);
    EXPECT_EQ (out.info.frames, kInputSamples);
}

// Cases are named by index because the file names contain a dot, which a test name may not. Those
// with empty options pin the defaults: 24-bit for WAV and quality 6 for MP3.
INSTANTIATE_TEST_SUITE_P (
    Cases, RenderBits,
    ::testing::Values (BitsCase { {}, "default.wav", SF_FORMAT_PCM_24, "WAV, 24-bit," },
                       BitsCase { { "--bits", "16" }, "sixteen.wav", SF_FORMAT_PCM_16, "WAV, 16-bit, TPDF dither," },
                       BitsCase { { "--bits", "16", "--no-dither" }, "plain.flac", SF_FORMAT_PCM_16, "FLAC, 16-bit," },
                       BitsCase { { "--bits", "32" }, "int32.caf", SF_FORMAT_PCM_32, "CAF, 32-bit," },
                       BitsCase { { "--bits", "float" }, "float.w64", SF_FORMAT_FLOAT, "W64, 32-bit float," },
                       BitsCase { { "--float" }, "float.aiff", SF_FORMAT_FLOAT, "AIFF, 32-bit float," },
                       BitsCase { { "--quality", "3" }, "coded.opus", SF_FORMAT_OPUS, "Ogg Opus, quality 3, " },
                       BitsCase { {}, "coded.mp3", SF_FORMAT_MPEG_LAYER_III, "MP3, quality 6, " }),
    [] (const auto& testInfo) { return "Case" + std::to_string (testInfo.index); });

// Three separate runs render the same tone: float as the exact signal, 16-bit without dither, and
// 16-bit with it. Comparing them sample by sample works only if every run produces the same signal
// before rounding.
TEST_F (RenderCli, SixteenBitsRoundPlainlyWithNoDitherAndWithinAStepWithIt)
{
    // A faint tone, a few 16-bit steps high, where rounding is what one hears.
    juce::AudioBuffer<float> faint (2, kInputSamples);
    for (int i = 0; i < kInputSamples; ++i)
        for (int ch = 0; ch < 2; ++ch)
            faint.setSample (ch, i, (float) (3.0 / 32768.0 * std::sin (juce::MathConstants<double>::twoPi * 100.0 * i / kRateHz)));
    const auto quiet = dir.getChildFile ("quiet.wav");
    ASSERT_TRUE (writeWav (quiet, faint));

    // Uses EXPECT because ASSERT cannot return from a lambda that yields a value. A failed run is
    // then stopped by the size assertions that follow.
    const auto run = [&] (std::vector<std::string> options, const char* name) {
        options.insert (options.end(), { "--set", "noise=0", quiet.getFullPathName().toStdString(), path (name) });
        EXPECT_EQ (render (options).exitCode, 0) << name;
        return decode (dir.getChildFile (name)).interleaved;
    };
    const auto exact = run ({ "--float" }, "float.wav");
    const auto plain = run ({ "--bits", "16", "--no-dither" }, "plain.wav");
    const auto dithered = run ({ "--bits", "16" }, "dither.wav");
    ASSERT_EQ (exact.size(), (size_t) kInputSamples * 2);
    ASSERT_EQ (plain.size(), exact.size());
    ASSERT_EQ (dithered.size(), exact.size());

    constexpr double step = 1.0 / 32768.0;
    size_t differ = 0;
    for (size_t i = 0; i < exact.size(); ++i)
    {
        // Rounds to the nearest step, by default with ties to even: 2.62 steps become 3, and 2.5
        // become 2. Equality can be exact because a 16-bit value divided by 32768 fits a float
        // without loss.
        const double rounded = std::nearbyint ((double) exact[i] * 32768.0) * step;
        ASSERT_EQ ((double) plain[i], rounded) << "sample " << i;
        // One step of dither plus half a step of rounding: 2.5 steps with +1 of dither is 3.5,
        // which may round to 4, a distance of 1.5.
        ASSERT_LE (std::abs ((double) dithered[i] - (double) exact[i]), 1.5 * step) << "sample " << i;
        differ += dithered[i] != plain[i] ? 1 : 0;
    }
    // Triangular noise of a step either way moves about half the samples off plain rounding.
    EXPECT_GT (differ, exact.size() / 5);
}

TEST_F (RenderCli, MetadataOfTheInputReachesTheOutputUnlessStripped)
{
    const auto tagged = dir.getChildFile ("tagged.wav");
    {
        SF_INFO info {};
        info.samplerate = (int) kRateHz;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
        // Lives in its own block so that the file is closed, and its header finished, before the
        // renderer reads it.
        SoundFilePtr f (sf_open (tagged.getFullPathName().toRawUTF8(), SFM_WRITE, &info));
        ASSERT_NE (f, nullptr);
        SF_BROADCAST_INFO bext {};
        std::strcpy (bext.description, "Door slam, take 3");
        // The time reference is one 64-bit sample count in two halves: 1 x 4294967296 + 172800000
        // = 4467767296. A non-zero high half exposes code that carries only the low 32 bits.
        bext.time_reference_low = 172800000u;
        bext.time_reference_high = 1u;
        // The description, texts and cues are all set before any audio is written, as libsndfile
        // puts the broadcast chunk in the header. Success is SF_TRUE here but 0 for sf_set_string.
        ASSERT_EQ (sf_command (f.get(), SFC_SET_BROADCAST_INFO, &bext, sizeof (bext)), SF_TRUE);
        ASSERT_EQ (sf_set_string (f.get(), SF_STR_TITLE, "Door slam"), 0);
        ASSERT_EQ (sf_set_string (f.get(), SF_STR_ARTIST, "Foley stage B"), 0);
        SF_CUES cues {};
        cues.cue_count = 2;
        for (int i = 0; i < 2; ++i)
        {
            auto& cue = cues.cue_points[i];
            cue.indx = i + 1;
            cue.position = cue.sample_offset = i == 0 ? 1000u : 9000u;
            // The field is an integer holding four characters, so exactly four bytes are copied,
            // with no terminator.
            std::memcpy (&cue.fcc_chunk, "data", 4);
        }
        ASSERT_EQ (sf_command (f.get(), SFC_SET_CUE, &cues, sizeof (cues)), SF_TRUE);
        std::vector<float> frames;
        for (int i = 0; i < kInputSamples; ++i)
            frames.insert (frames.end(), { original.getSample (0, i), original.getSample (1, i) });
        ASSERT_EQ (sf_writef_float (f.get(), frames.data(), kInputSamples), kInputSamples);
    }

    // The kept pass shows that the tags can be read back at all, without which their absence in
    // the stripped pass would mean little.
    for (const bool strip : { false, true })
    {
        SCOPED_TRACE (strip ? "stripped" : "kept");
        const auto name = juce::String (strip ? "stripped.wav" : "kept.wav");
        std::vector<std::string> args { tagged.getFullPathName().toStdString(), path (name) };
        if (strip)
            args.insert (args.begin(), "--strip-metadata");
        const auto r = render (args);
        ASSERT_EQ (r.exitCode, 0) << r.err;

        SF_INFO info {};
        SoundFilePtr f (sf_open (dir.getChildFile (name).getFullPathName().toRawUTF8(), SFM_READ, &info));
        ASSERT_NE (f, nullptr);
        SF_BROADCAST_INFO bext {};
        const bool hasBext = sf_command (f.get(), SFC_GET_BROADCAST_INFO, &bext, sizeof (bext)) == SF_TRUE;
        // The string belongs to the open handle, so it may be used only while f lives, which is
        // until the end of this turn of the loop.
        const char* title = sf_get_string (f.get(), SF_STR_TITLE);
        SF_CUES cues {};
        // An empty cue list counts as having none.
        const bool hasCues = sf_command (f.get(), SFC_GET_CUE, &cues, sizeof (cues)) == SF_TRUE && cues.cue_count > 0;
        if (strip)
        {
            EXPECT_FALSE (hasBext);
            EXPECT_EQ (title, nullptr);
            EXPECT_FALSE (hasCues);
            continue;
        }
        ASSERT_TRUE (hasBext);
        EXPECT_STREQ (bext.description, "Door slam, take 3");
        EXPECT_EQ (bext.time_reference_low, 172800000u) << "the output lines up with the input";
        EXPECT_EQ (bext.time_reference_high, 1u);
        ASSERT_NE (title, nullptr);
        EXPECT_STREQ (title, "Door slam");
        EXPECT_STREQ (sf_get_string (f.get(), SF_STR_ARTIST), "Foley stage B");
        ASSERT_TRUE (hasCues);
        ASSERT_EQ (cues.cue_count, 2u);
        EXPECT_EQ (cues.cue_points[0].sample_offset, 1000u);
        EXPECT_EQ (cues.cue_points[1].sample_offset, 9000u);
        // The two texts are the title and the artist set above.
        EXPECT_NE (r.out.find ("bext, 2 texts, 2 cues"), std::string::npos) << r.out;
    }
}

// What the renderer writes in a lossy format it reads again, whole.
class RenderCodedRoundTrip : public RenderCli, public ::testing::WithParamInterface<const char*>
{
};

// Encodes with the renderer, then feeds that result back to it. The exact length check means that
// any samples a codec adds at the start or end must have been removed.
TEST_P (RenderCodedRoundTrip, KeepsTheLengthAndTheSound)
{
    const auto coded = path (juce::String ("coded.") + GetParam());
    ASSERT_EQ (render ({ "--set", "mix=0", input.getFullPathName().toStdString(), coded }).exitCode, 0);
    const auto r = render ({ "--set", "mix=0", coded, path ("back.wav") });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    const auto back = readWav (dir.getChildFile ("back.wav"));
    ASSERT_NE (back, nullptr);
    ASSERT_EQ (back->audio.getNumSamples(), kInputSamples);
    for (int ch = 0; ch < 2; ++ch)
    {
        double error = 0.0;
        for (int i = 0; i < kInputSamples; ++i)
            error += std::pow (back->audio.getSample (ch, i) - original.getSample (ch, i), 2.0);
        // Root mean square error over the channel: an error of 0.01 on every sample gives 0.01 and
        // passes. Samples are compared in place, so a time shift raises it just as coding noise
        // does.
        EXPECT_LT (std::sqrt (error / kInputSamples), 0.02) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P (Lossy, RenderCodedRoundTrip, ::testing::Values ("mp3", "opus", "ogg"),
                          [] (const auto& testInfo) { return std::string (testInfo.param); });

TEST_F (RenderCli, CodedOutputSummaryGivesTheRateReallyWritten)
{
    // Vorbis at 8 kHz averages far below the 192 kbit/s once claimed.
    const auto low = dir.getChildFile ("low.wav");
    // 16000 frames at 8000 Hz last 2 seconds, which is the final divisor in the expected rate
    // below.
    ASSERT_TRUE (writeWav (low, makeTestSignal (2, 16000), 8000.0));
    const auto r = render ({ low.getFullPathName().toStdString(), path ("out.ogg") });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    const auto bytes = dir.getChildFile ("out.ogg").getSize();
    const auto at = r.out.find (" kbit/s");
    ASSERT_NE (at, std::string::npos) << r.out;
    // Searches backwards from the unit for the separator before the number, so ", 48 kbit/s"
    // yields "48".
    const auto comma = r.out.rfind (", ", at);
    const int kbits = std::stoi (r.out.substr (comma + 2, at - comma - 2));
    // The expected rate comes from the whole file's size, container included: 12000 bytes are 96
    // kbit, and over 2 seconds that makes 48 kbit/s.
    EXPECT_EQ (kbits, juce::roundToInt ((double) bytes * 8.0 / 1000.0 / 2.0)) << r.out;
    EXPECT_LT (kbits, 100) << r.out;
}
} // namespace
