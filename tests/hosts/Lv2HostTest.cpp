// Loads the built LV2 bundle with Debian's lilv, as LV2 hosts do, and checks
// what such a host sees: the plug-in under its URI, its ports, latency,
// presets and audio.

#include "Lv2Host.h"

#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

#ifndef SPOOLWANE_LV2_BUNDLE
#error "SPOOLWANE_LV2_BUNDLE must name the built .lv2 bundle"
#endif

namespace
{

constexpr const char* kPluginUri = "https://corvale.audio/plugins/spoolwane";
constexpr double kSampleRateHz = 48000.0;
constexpr int kMaxBlock = 512;

std::string bundleParent()
{
    std::string bundle = SPOOLWANE_LV2_BUNDLE;
    while (! bundle.empty() && bundle.back() == '/')
        bundle.pop_back();
    return bundle.substr (0, bundle.find_last_of ('/'));
}

bool toolAvailable (const char* path)
{
    return path != nullptr && *path == '/' && access (path, X_OK) == 0;
}

// Runs a lilv-utils tool over the build's bundles and returns what it printed.
std::string runTool (const std::string& program, const std::string& arguments)
{
    const std::string command = "LV2_PATH='" + bundleParent() + "' '" + program + "' " + arguments + " 2>&1";
    std::string output;
    if (FILE* pipe = popen (command.c_str(), "r"))
    {
        std::array<char, 4096> chunk {};
        std::size_t n = 0;
        while ((n = fread (chunk.data(), 1, chunk.size(), pipe)) > 0)
            output.append (chunk.data(), n);
        pclose (pipe);
    }
    return output;
}

TEST (Lv2Tools, Lv2lsListsThePluginUri)
{
    if (! toolAvailable (LV2LS_PROGRAM))
        GTEST_SKIP() << "lv2ls (Debian package lilv-utils) is not installed";
    const auto listing = runTool (LV2LS_PROGRAM, "");
    EXPECT_NE (listing.find (kPluginUri), std::string::npos) << listing;
}

TEST (Lv2Tools, Lv2infoShowsNameAuthorAndLatencyPort)
{
    if (! toolAvailable (LV2INFO_PROGRAM))
        GTEST_SKIP() << "lv2info (Debian package lilv-utils) is not installed";
    const auto info = runTool (LV2INFO_PROGRAM, kPluginUri);
    EXPECT_NE (info.find ("Corvale Umberine"), std::string::npos) << info;
    EXPECT_NE (info.find ("Corvale Audio"), std::string::npos) << info;
    EXPECT_NE (info.find ("Has latency:       yes"), std::string::npos) << info;
}

// lv2_validate checks the bundle's description against the LV2 vocabularies
// installed on the machine. What it may still report comes from JUCE's description of
// every plug-in, not from ours: property parameters carrying port properties
// (hosts such as Ardour read them for switches and menus) and the UI's
// extension list. Anything else is a fault in what we ship.
bool comesFromJucesGenerator (const std::string& report)
{
    const bool portPropertyOnParameter = report.find ("not in domain <http://lv2plug.in/ns/lv2core#Port>") != std::string::npos
                                         && report.find ("lv2core#portProperty") != std::string::npos;
    const bool uiExtension = report.find (std::string (kPluginUri) + ":UI") != std::string::npos;
    return portPropertyOnParameter || uiExtension;
}

TEST (Lv2Tools, Lv2validateFindsNothingOfOurs)
{
    if (! toolAvailable (LV2VALIDATE_PROGRAM) || ! toolAvailable (SORDVALIDATE_PROGRAM))
        GTEST_SKIP() << "lv2_validate (lv2-dev) and sord_validate (sordi) are not installed";
    std::string bundle = SPOOLWANE_LV2_BUNDLE;
    const auto output = runTool (LV2VALIDATE_PROGRAM, "'" + bundle + "/manifest.ttl' '" + bundle + "/dsp.ttl' '" + bundle + "/ui.ttl'");
    ASSERT_NE (output.find ("Found "), std::string::npos) << output;

    // Each report is an "error:" or "warning:" line followed by indented lines naming what it is about.
    std::vector<std::string> reports;
    std::istringstream lines (output);
    for (std::string line; std::getline (lines, line);)
    {
        if (line.rfind ("error:", 0) == 0 || line.rfind ("warning:", 0) == 0)
            reports.push_back (line);
        else if (! reports.empty() && ! line.empty() && (line[0] == ' ' || line[0] == '\t'))
            reports.back() += " " + line;
    }
    for (const auto& report : reports)
        EXPECT_TRUE (comesFromJucesGenerator (report)) << report;

    // The mended facts themselves.
    const auto dsp = runTool ("/bin/cat", "'" + bundle + "/dsp.ttl'");
    EXPECT_EQ (dsp.find ("foaf:homepage <>"), std::string::npos);
    EXPECT_EQ (dsp.find ("foaf:mbox <>"), std::string::npos);
    EXPECT_NE (dsp.find ("lv2:SimulatorPlugin"), std::string::npos);
    EXPECT_EQ (dsp.find ("e-06"), std::string::npos) << "a default kept its float residue";
    EXPECT_NE (dsp.find ("rdfs:label \"Boombox\" ;\n\t\trdf:value 7 ;"), std::string::npos) << "profile points are not plain indices";
}

class Lv2HostTest : public ::testing::Test
{
protected:
    // A 220 Hz tone with a slow level sweep, long enough to pass the latency.
    static std::vector<float> makeTone (int numSamples, double sampleRateHz)
    {
        std::vector<float> tone ((size_t) numSamples);
        for (int i = 0; i < numSamples; ++i)
            tone[(size_t) i] = (float) (0.3 * std::sin (2.0 * M_PI * 220.0 * i / sampleRateHz));
        return tone;
    }

    // Runs `input` (fed to both inputs) through the plug-in in blocks of
    // `blockSize`; returns both output channels one after the other.
    static std::vector<float> run (Lv2Host& host, const std::vector<float>& input, int blockSize)
    {
        const auto total = input.size();
        std::vector<float> out (2 * total, 0.0f);
        for (std::size_t start = 0; start < total; start += (std::size_t) blockSize)
        {
            const auto n = (int) std::min<std::size_t> ((std::size_t) blockSize, total - start);
            const float* ins[] = { input.data() + start, input.data() + start };
            float* outs[] = { out.data() + start, out.data() + total + start };
            host.process (ins, outs, n);
        }
        return out;
    }
};

TEST_F (Lv2HostTest, InstantiatesWithStereoAudioAndNoMidi)
{
    Lv2Host host (bundleParent(), kPluginUri, kSampleRateHz, kMaxBlock);
    ASSERT_TRUE (host.isLoaded()) << host.getError();
    EXPECT_EQ (host.getName(), "Corvale Umberine");
    EXPECT_EQ (host.getNumAudioInputs(), 2);
    EXPECT_EQ (host.getNumAudioOutputs(), 2);
    EXPECT_FALSE (host.hasMidiPort());
}

TEST_F (Lv2HostTest, OffersTheTenProgramsAsPresets)
{
    Lv2Host host (bundleParent(), kPluginUri, kSampleRateHz, kMaxBlock);
    ASSERT_TRUE (host.isLoaded()) << host.getError();

    auto labels = host.getPresetLabels();
    std::vector<std::string> expected { "Init",       "Sunday Cassette", "Chrome Glow", "Bedroom Four-Track",
                                        "Hi-Fi Haze", "Rewound VHS",     "Studio Reel", "Pocket Memo",
                                        "Block Party 86", "Chewed Tape" };
    // RDF has no order; compare as sets.
    std::sort (labels.begin(), labels.end());
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (labels, expected);
}

struct Lv2LatencyCase
{
    double sampleRateHz;
    float latencySamples;
};

class Lv2HostLatency : public Lv2HostTest, public ::testing::WithParamInterface<Lv2LatencyCase>
{
};

TEST_P (Lv2HostLatency, ReportsEightMillisecondsOnItsLatencyPort)
{
    const auto c = GetParam();
    Lv2Host host (bundleParent(), kPluginUri, c.sampleRateHz, kMaxBlock);
    ASSERT_TRUE (host.isLoaded()) << host.getError();

    // The port is written while running.
    run (host, makeTone (kMaxBlock, c.sampleRateHz), kMaxBlock);
    EXPECT_EQ (host.getControlOutput ("latency"), c.latencySamples);
}

INSTANTIATE_TEST_SUITE_P (Rates, Lv2HostLatency,
                          ::testing::Values (Lv2LatencyCase { 48000.0, 384.0f }, Lv2LatencyCase { 44100.0, 353.0f }));

class Lv2HostBlocks : public Lv2HostTest, public ::testing::WithParamInterface<int>
{
};

TEST_P (Lv2HostBlocks, ProcessesAToneIntoFiniteNonSilentStereo)
{
    const int blockSize = GetParam();
    Lv2Host host (bundleParent(), kPluginUri, kSampleRateHz, kMaxBlock);
    ASSERT_TRUE (host.isLoaded()) << host.getError();

    const auto input = makeTone ((int) kSampleRateHz / 2, kSampleRateHz);
    const auto output = run (host, input, blockSize);
    ASSERT_EQ (output.size(), 2 * input.size());

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE ("channel " + std::to_string (ch));
        const auto begin = output.begin() + (std::ptrdiff_t) (ch * input.size());
        const auto end = begin + (std::ptrdiff_t) input.size();
        EXPECT_TRUE (std::all_of (begin, end, [] (float y) { return std::isfinite (y); }));
        double sumSquares = 0.0;
        for (auto it = begin; it != end; ++it)
            sumSquares += (double) *it * *it;
        const double rms = std::sqrt (sumSquares / (double) input.size());
        EXPECT_GT (rms, 0.01) << "output is (nearly) silent";
        EXPECT_LT (rms, 1.0) << "output is far louder than the input";
    }
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, Lv2HostBlocks, ::testing::Values (512, 100, 1));

} // namespace
