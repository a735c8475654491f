// Side-by-side cost of our LV2 plug-in and Calf's tape simulator, both loaded
// through lilv in one process by the same minimal host, each at its own
// defaults, on the same programme-like stereo input. Reports thread CPU time
// per stereo frame; the plug-ins take turns in short rounds so both see the
// same machine load.
//
// Usage: lv2_timing_host [block frames (512)] [seconds of audio per round (20)] [rounds (5)] [our bundle]
// The bundle defaults to the one built beside this host; naming another (a
// copy of an earlier build) compares two builds of ours against the same Calf.

#include "Lv2Host.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr double kSampleRate = 48000.0;
constexpr const char* kOurUri = "https://corvale.audio/plugins/spoolwane";
constexpr const char* kCalfUri = "http://calf.sourceforge.net/plugins/TapeSimulator";
constexpr const char* kCalfPath = "/usr/lib/lv2";

double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

struct Candidate
{
    std::string label;
    std::unique_ptr<Lv2Host> host;
    std::vector<double> nsPerFrame;
};

// Runs `frames` frames in blocks through the plug-in; returns CPU ns per frame.
double timeRun (Lv2Host& host, const std::vector<float>& inL, const std::vector<float>& inR, int blockFrames, long frames)
{
    std::vector<float> outL ((std::size_t) blockFrames), outR ((std::size_t) blockFrames);
    float* outputs[2] = { outL.data(), outR.data() };
    const long inputBlocks = (long) inL.size() / blockFrames;

    const double start = threadSeconds();
    for (long done = 0, block = 0; done < frames; done += blockFrames, ++block)
    {
        const auto offset = (std::size_t) ((block % inputBlocks) * blockFrames);
        const float* inputs[2] = { inL.data() + offset, inR.data() + offset };
        host.process (inputs, outputs, blockFrames);
    }
    return (threadSeconds() - start) * 1.0e9 / (double) frames;
}

} // namespace

int main (int argc, char** argv)
{
    const int blockFrames = argc > 1 ? std::max (1, std::atoi (argv[1])) : 512;
    const double secondsPerRound = argc > 2 ? std::max (0.1, std::atof (argv[2])) : 20.0;
    const int rounds = argc > 3 ? std::max (1, std::atoi (argv[3])) : 5;

    // Hosts run plug-ins with flush-to-zero and denormals-are-zero.
    _mm_setcsr (_mm_getcsr() | 0x8040u);

    std::filesystem::path ourBundle (argc > 4 ? argv[4] : SPOOLWANE_LV2_BUNDLE);
    if (! ourBundle.has_filename()) // a trailing slash
        ourBundle = ourBundle.parent_path();
    const std::string ourPath = ourBundle.parent_path().string();
    std::vector<Candidate> candidates;
    candidates.push_back ({ "Spoolwane (ours)", std::make_unique<Lv2Host> (ourPath, kOurUri, kSampleRate, blockFrames), {} });
    candidates.push_back ({ "Calf Tape Simulator", std::make_unique<Lv2Host> (kCalfPath, kCalfUri, kSampleRate, blockFrames), {} });
    for (const auto& c : candidates)
    {
        if (! c.host->isLoaded())
        {
            std::fprintf (stderr, "%s: %s\n", c.label.c_str(), c.host->getError().c_str());
            return 1;
        }
        if (c.host->getNumAudioInputs() != 2 || c.host->getNumAudioOutputs() != 2)
        {
            std::fprintf (stderr, "%s: not a stereo plug-in\n", c.label.c_str());
            return 1;
        }
    }

    // Ten seconds of programme-like input, cycled.
    const auto inputFrames = (std::size_t) (10 * kSampleRate) / (std::size_t) blockFrames * (std::size_t) blockFrames;
    std::vector<float> inL (inputFrames), inR (inputFrames);
    for (std::size_t i = 0; i < inputFrames; ++i)
    {
        inL[i] = 0.5f * std::sin (0.031f * (float) i) + 0.1f * std::sin (0.77f * (float) i);
        inR[i] = 0.5f * std::sin (0.023f * (float) i) + 0.1f * std::sin (0.53f * (float) i);
    }

    // One second each to warm up, then the timed rounds in turn.
    const auto framesPerRound = (long) (secondsPerRound * kSampleRate);
    for (auto& c : candidates)
        timeRun (*c.host, inL, inR, blockFrames, (long) kSampleRate);
    for (int r = 0; r < rounds; ++r)
        for (auto& c : candidates)
            c.nsPerFrame.push_back (timeRun (*c.host, inL, inR, blockFrames, framesPerRound));

    std::printf ("48 kHz, %d-frame blocks, %d rounds of %.1f s each, thread CPU time per stereo frame\n", blockFrames,
                 rounds, secondsPerRound);
    for (auto& c : candidates)
    {
        std::sort (c.nsPerFrame.begin(), c.nsPerFrame.end());
        std::printf ("%-22s median %7.1f ns   min %7.1f ns   max %7.1f ns\n", c.label.c_str(),
                     c.nsPerFrame[c.nsPerFrame.size() / 2], c.nsPerFrame.front(), c.nsPerFrame.back());
    }
    const double ours = candidates[0].nsPerFrame[candidates[0].nsPerFrame.size() / 2];
    const double calf = candidates[1].nsPerFrame[candidates[1].nsPerFrame.size() / 2];
    std::printf ("Calf / ours: %.2f\n", calf / ours);
    return 0;
}
