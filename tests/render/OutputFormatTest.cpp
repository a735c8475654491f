// Which file a render writes for an extension and --bits, and how much of a
// file libsndfile's log says is missing: tables of cases, no files.

#include "InputDamage.h"
#include "OutputFormat.h"

#include <gtest/gtest.h>

namespace
{
using namespace spoolwane::render;

// One row of input and outcome, for accepted and refused choices alike. An empty bits text and a
// quality of -1 stand for options not given: .wav then gets 24 bits and .ogg quality 6.
struct FormatCase
{
    const char* extension;
    const char* bits;
    double quality;
    bool noDither;
    int format;              // 0 when refused
    const char* description; // or the start of the refusal
};

// GoogleTest finds this by the argument's namespace, so it must stay beside the type; without it a
// failing row would be printed as raw bytes.
void PrintTo (const FormatCase& c, std::ostream* os)
{
    *os << c.extension << " " << c.bits;
}

class OutputFormats : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P (OutputFormats, FollowTheExtensionAndBits)
{
    const auto& c = GetParam();
    OutputFormat chosen;
    const auto error = chooseOutputFormat (c.extension, c.bits, c.quality, c.noDither, chosen);
    if (c.format == 0)
    {
        // rfind with position 0 matches only at the start, so this is a prefix test. It also fails
        // when the format was accepted, because an empty error cannot start with the refusal.
        EXPECT_EQ (error.rfind (c.description, 0), 0u) << error;
        return;
    }
    ASSERT_TRUE (error.empty()) << error;
    // The number goes to libsndfile and the description to people, so they are checked apart:
    // dither, for one, shows only in the text.
    EXPECT_EQ (chosen.sndfileFormat, c.format);
    EXPECT_EQ (chosen.description, c.description);
}

// The rows pin down the edges: ".WAV" counts as ".wav", dither is named for 16 bits unless turned
// off, and ".aifc" is refused although ".aif" is known. FLAC takes 24 bits but neither 32 nor
// float. Tests are named by index because GoogleTest names may not hold the dots of the
// extensions.
INSTANTIATE_TEST_SUITE_P (
    Cases, OutputFormats,
    ::testing::Values (FormatCase { ".wav", "", -1.0, false, SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, "WAV, 24-bit" },
                       FormatCase { ".WAV", "float", -1.0, false, SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, "WAV, 32-bit float" },
                       FormatCase { ".wav", "16", -1.0, false, SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, "WAV, 16-bit, TPDF dither" },
                       FormatCase { ".aif", "16", -1.0, true, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, "AIFF, 16-bit" },
                       FormatCase { ".w64", "32", -1.0, false, SF_FORMAT_W64 | SF_FORMAT_PCM_32, "W64, 32-bit" },
                       FormatCase { ".flac", "24", -1.0, false, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "FLAC, 24-bit" },
                       FormatCase { ".flac", "float", -1.0, false, 0, "--float needs a .wav output" },
                       FormatCase { ".flac", "32", -1.0, false, 0, "--bits 32 is more than FLAC holds" },
                       FormatCase { ".ogg", "", -1.0, false, SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ogg Vorbis, quality 6" },
                       FormatCase { ".opus", "", 2.5, false, SF_FORMAT_OGG | SF_FORMAT_OPUS, "Ogg Opus, quality 2.5" },
                       FormatCase { ".mp3", "16", -1.0, false, 0, "--bits does not apply to MP3" },
                       FormatCase { ".wav", "", 5.0, false, 0, "--quality applies to coded outputs" },
                       FormatCase { ".aifc", "", -1.0, false, 0, "unknown output format '.aifc'" },
                       FormatCase { ".xyz", "", -1.0, false, 0, "unknown output format '.xyz'" }),
    [] (const auto& testInfo) { return "Case" + std::to_string (testInfo.index); });

TEST (OutputFormats, AWavPastFourGigabytesIsWrittenAsRf64AndNothingElseChanges)
{
    OutputFormat wav, w64;
    ASSERT_TRUE (chooseOutputFormat (".wav", "", -1.0, false, wav).empty());
    ASSERT_TRUE (chooseOutputFormat (".w64", "", -1.0, false, w64).empty());
    // 24-bit stereo: six bytes a frame; 4 GB is some 715 million frames.
    EXPECT_EQ (sndfileFormatFor (wav, 600'000'000), SF_FORMAT_WAVEX | SF_FORMAT_PCM_24);
    // 716,000,000 * 6 = 4,296,000,000 bytes, just over the 4,294,967,296 that a 32-bit size can
    // count; 600,000,000 frames need 3.6 billion and fit. The sample format stays 24-bit when the
    // container changes.
    EXPECT_EQ (sndfileFormatFor (wav, 716'000'000), SF_FORMAT_RF64 | SF_FORMAT_PCM_24);
    // W64 keeps 64-bit sizes, so it needs no other container at this length.
    EXPECT_EQ (sndfileFormatFor (w64, 716'000'000), SF_FORMAT_W64 | SF_FORMAT_PCM_24);
}

// A log text with the frames that were really found, the bytes of one frame, and the frames the
// file claimed to have. A frame size of 0 is used for coded audio, whose bytes do not convert to
// frames, and an announced count of -1 means that the log shows damage but not how many frames are
// gone.
struct LogCase
{
    const char* name;
    const char* log;
    sf_count_t present;
    int frameBytes;
    sf_count_t announced;
};

// Prints the row's name, which says more in a failure than the log text would.
void PrintTo (const LogCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamageInTheLog : public ::testing::TestWithParam<LogCase>
{
};

TEST_P (DamageInTheLog, GivesTheFramesAnnounced)
{
    const auto& c = GetParam();
    // For the cut WAV the data size gives 72000 / 6 = 12000 frames where 6000 are present. In the
    // AIFF row the chunk holds 8 bytes before its samples: (384008 - 8) / 8 = 48000. The streaming
    // WAV carries the largest 32-bit number as its size, which is no real length, so the frames
    // present are the answer. In the odd pad row only the outer size is off by one byte, and 7170
    // frames are still complete.
    EXPECT_EQ (announcedFramesFromLog (c.log, c.present, c.frameBytes), c.announced);
}

// Excerpts of libsndfile 1.2's own logs.
INSTANTIATE_TEST_SUITE_P (
    Logs, DamageInTheLog,
    ::testing::Values (
        LogCase { "whole WAV", "RIFF : 72036\nWAVE\nfmt  : 16\ndata : 72000\nEnd\n", 12000, 6, 12000 },
        LogCase { "WAV cut in a frame", "RIFF : 72036 (should be 36040)\nWAVE\ndata : 72000 (should be 36004)\n", 6000, 6, 12000 },
        LogCase { "AIFF cut", "FORM : 384080 (should be 230444)\n AIFF\n SSND : 384008 (should be 230372)\n", 28795, 8, 48000 },
        LogCase { "W64 cut: only the container knows", "riff : 384104 (should be 230462)\nwave\ndata : 384024\n", 28794, 8, -1 },
        LogCase { "streaming WAV", "RIFF : 4294967295 (should be 384072)\ndata : 4294967295 (should be 384000)\n", 48000, 8, 48000 },
        LogCase { "odd chunk pad", "RIFF : 7207 (should be 7206)\ndata : 7170\n", 7170, 1, 7170 },
        LogCase { "Ogg without its end", "Ogg : File ended unexpectedly without an End-Of-Stream flag set.\n", 1000, 0, -1 },
        LogCase { "coded WAV cut", "RIFF : 9000 (should be 5000)\ndata : 8960 (should be 4960)\n", 9000, 0, -1 }),
    [] (const auto& testInfo) { return "Case" + std::to_string (testInfo.index); });
} // namespace
