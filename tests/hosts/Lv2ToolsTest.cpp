// The bundle under Debian's own LV2 tools (lilv-utils, lv2-dev): what a user
// runs from a shell must work on it as it does on any LV2 plug-in.

#include "Lv2TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace
{

using namespace lv2test;

// Searches the whole listing for the URI, so other bundles that lv2ls also lists do no harm.
TEST (Lv2Tools, Lv2lsListsThePluginUri)
{
    // A machine without the tool reports the test as skipped, not failed; each test here begins
    // with such a check.
    if (! toolAvailable (LV2LS_PROGRAM))
        GTEST_SKIP() << "lv2ls (Debian package lilv-utils) is not installed";
    const auto listing = runCommand (bundleParent(), LV2LS_PROGRAM);
    EXPECT_NE (listing.find (kPluginUri), std::string::npos) << listing;
}

TEST (Lv2Tools, Lv2infoShowsNameAuthorLicenceAndLatencyPort)
{
    if (! toolAvailable (LV2INFO_PROGRAM))
        GTEST_SKIP() << "lv2info (Debian package lilv-utils) is not installed";
    const auto info = runCommand (bundleParent(), std::string (LV2INFO_PROGRAM) + " " + kPluginUri);
    // The runs of spaces are lv2info's column padding and belong to the match, so a change in its
    // layout fails these checks just as a wrong value would.
    EXPECT_NE (info.find ("Name:              Corvale Umberine"), std::string::npos) << info;
    EXPECT_NE (info.find ("Author:            Corvale Audio"), std::string::npos) << info;
    EXPECT_NE (info.find ("Has latency:       yes"), std::string::npos) << info;
    EXPECT_NE (info.find ("Symbol:      mix"), std::string::npos) << info;
}

// A scratch folder that holds the bundle under a name without a space:
// Debian's lv2_validate passes its arguments on unquoted ($@), so the real
// bundle's path ("Corvale Umberine.lv2") reaches sord_validate in pieces and
// is skipped, unchecked.
class ScratchLink
{
public:
    // Both steps can fail without throwing: folder stays empty if no directory was made, and
    // linked stays false if the symlink was not. A test must check the one it depends on.
    ScratchLink()
    {
        // mkdtemp writes the generated name over the six X characters, so this has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/spoolwane-lv2-XXXXXX";
        if (mkdtemp (pattern) != nullptr)
            folder = pattern;
        if (! folder.empty())
            linked = symlink (bundlePath().c_str(), (folder + "/bundle.lv2").c_str()) == 0;
    }
    ~ScratchLink()
    {
        // rm removes the symlink itself and does not follow it, so the real bundle stays in place
        // while anything else a test wrote into the folder goes.
        if (! folder.empty())
            std::system (("rm -rf '" + folder + "'").c_str());
    }
    std::string bundle() const { return folder + "/bundle.lv2"; }
    std::string folder;
    bool linked = false;
};

TEST (Lv2Tools, Lv2validateReportsNothing)
{
    // Both programs are needed, since lv2_validate is a script that hands the files to
    // sord_validate.
    if (! toolAvailable (LV2VALIDATE_PROGRAM) || ! toolAvailable (SORDVALIDATE_PROGRAM))
        GTEST_SKIP() << "lv2_validate (lv2-dev) and sord_validate (sordi) are not installed";
    const ScratchLink link;
    ASSERT_TRUE (link.linked) << "no scratch link to " << bundlePath();

    std::string files;
    // The quotes serve only the shell that starts the script. Inside it the paths are split again
    // at spaces, which the scratch name does not contain.
    for (const char* name : { "manifest.ttl", "dsp.ttl", "ui.ttl", "presets.ttl" })
        files += " '" + link.bundle() + "/" + name + "'";
    int status = -1;
    const auto output = runCommand (bundleParent(), std::string ("'") + LV2VALIDATE_PROGRAM + "'" + files, &status);

    // A skipped file adds no errors to the count, so without this check the ones below could pass
    // on files that nobody read.
    EXPECT_EQ (output.find ("Skipping file " + link.bundle()), std::string::npos) << "a file went unchecked\n" << output;
    // Asks for the summary line to be present, so a validator that died early and printed nothing
    // does not pass.
    EXPECT_NE (output.find ("Found 0 errors"), std::string::npos) << output;
    EXPECT_EQ (output.find ("error:"), std::string::npos) << output;
    EXPECT_EQ (output.find ("warning:"), std::string::npos) << output;
}

// 16-bit stereo WAV, the format lv2apply reads through libsndfile.
void writeWav (const std::string& path, const std::vector<float>& left, const std::vector<float>& right)
{
    // The length of left sets the frame count, so right must hold at least as many samples. The
    // two helpers write integers in the machine's own byte order, which has to be little-endian to
    // suit WAV.
    std::ofstream out (path, std::ios::binary);
    const auto frames = (std::uint32_t) left.size();
    const auto put32 = [&out] (std::uint32_t v) { out.write (reinterpret_cast<const char*> (&v), 4); };
    const auto put16 = [&out] (std::uint16_t v) { out.write (reinterpret_cast<const char*> (&v), 2); };
    out.write ("RIFF", 4);
    // The RIFF size counts what follows this field: 36 bytes of header and 4 per stereo frame.
    // 24000 frames give 96036.
    put32 (36 + frames * 4);
    out.write ("WAVEfmt ", 8);
    put32 (16);
    put16 (1);
    put16 (2);
    put32 (48000);
    // Bytes per second: 48000 frames of 4 bytes, 192000. The next two fields are the bytes per
    // frame and the bits per sample.
    put32 (48000 * 4);
    put16 (4);
    put16 (16);
    out.write ("data", 4);
    put32 (frames * 4);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        // Full scale maps to 32767, so a peak of 0.4 becomes 13107. Nothing is clamped: input must
        // stay within -1 to 1.
        put16 ((std::uint16_t) (std::int16_t) std::lround (left[i] * 32767.0f));
        put16 ((std::uint16_t) (std::int16_t) std::lround (right[i] * 32767.0f));
    }
}

// The samples of a 16-bit stereo WAV lv2apply wrote, interleaved.
std::vector<std::int16_t> readWavSamples (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    const std::string text (bytes.begin(), bytes.end());
    // Searches for the chunk's tag instead of assuming a 44-byte header, because a writer may put
    // other chunks before it. The length sits 4 bytes after the tag and the samples 8 bytes after.
    const auto data = text.find ("data");
    if (data == std::string::npos || data + 8 > bytes.size())
        return {};
    std::uint32_t size = 0;
    std::memcpy (&size, bytes.data() + data + 4, 4);
    // Trusts the stated length only as far as the file goes: 200 stated with 100 bytes left reads
    // 100. The test above keeps the subtraction from wrapping.
    size = std::min<std::uint32_t> (size, (std::uint32_t) (bytes.size() - data - 8));
    std::vector<std::int16_t> samples (size / 2);
    std::memcpy (samples.data(), bytes.data() + data + 8, samples.size() * 2);
    return samples;
}

TEST (Lv2Tools, Lv2applyWithMixAtZeroRendersTheInputBackDry)
{
    if (! toolAvailable (LV2APPLY_PROGRAM))
        GTEST_SKIP() << "lv2apply (Debian package lilv-utils) is not installed";
    const ScratchLink link;
    // Only the folder matters here, as a place for the two WAV files; the link inside it is not
    // used.
    ASSERT_FALSE (link.folder.empty());

    // Different tones left and right, so a swapped or summed pair shows.
    const int frames = 24000;
    std::vector<float> left ((size_t) frames), right ((size_t) frames);
    for (int i = 0; i < frames; ++i)
    {
        left[(size_t) i] = (float) (0.4 * std::sin (2.0 * M_PI * 220.0 * i / 48000.0));
        right[(size_t) i] = (float) (0.3 * std::sin (2.0 * M_PI * 331.0 * i / 48000.0));
    }
    const auto input = link.folder + "/in.wav";
    const auto output = link.folder + "/out.wav";
    writeWav (input, left, right);

    int status = -1;
    const auto printed = runCommand (bundleParent(), std::string (LV2APPLY_PROGRAM) + " -i '" + input + "' -o '" + output
                                                         + "' -c mix 0 " + kPluginUri, &status);
    ASSERT_EQ (status, 0) << printed;

    const auto in = readWavSamples (input);
    const auto out = readWavSamples (output);
    // The output is as long as the input, so the delay pushes the last 384 input frames off the
    // end and they are not compared.
    ASSERT_EQ (out.size(), in.size());
    // Late by the reported latency (8 ms), otherwise the same samples.
    const std::size_t latency = 384;
    for (std::size_t frame = 0; frame < latency; ++frame)
        ASSERT_EQ (out[2 * frame], 0) << "frame " << frame;
    // Output frame 384 is held against input frame 0, that is samples 768 and 769 against 0 and 1.
    // Keeping the maximum gives one report instead of one per sample.
    int worst = 0;
    for (std::size_t frame = latency; frame < (std::size_t) frames; ++frame)
        for (std::size_t ch = 0; ch < 2; ++ch)
            worst = std::max (worst, std::abs (out[2 * frame + ch] - in[2 * (frame - latency) + ch]));
    // One step of slack covers rounding between 16-bit samples and floats.
    EXPECT_LE (worst, 1) << "largest difference in 16-bit steps";
}

TEST (Lv2Tools, Lv2benchRunsThePlugin)
{
    if (! toolAvailable (LV2BENCH_PROGRAM))
        GTEST_SKIP() << "lv2bench (Debian package lilv-utils) is not installed";
    int status = -1;
    const auto printed = runCommand (bundleParent(), std::string (LV2BENCH_PROGRAM) + " -n 48000 " + kPluginUri, &status);
    EXPECT_EQ (status, 0) << printed;
    // One line per plug-in run: the time it took, then its URI.
    EXPECT_NE (printed.find (std::string (" ") + kPluginUri), std::string::npos) << printed;
    EXPECT_EQ (printed.find ("Skipping"), std::string::npos) << printed;
}

} // namespace
