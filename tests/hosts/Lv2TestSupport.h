#pragma once

// What the LV2 host tests share: where the built bundle is, the plug-in's
// URIs, a test tone and the lilv-utils tools.

#include "Lv2Host.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef SPOOLWANE_LV2_BUNDLE
#error "SPOOLWANE_LV2_BUNDLE must name the built .lv2 bundle"
#endif

namespace lv2test
{

inline constexpr const char* kPluginUri = "https://corvale.audio/plugins/spoolwane";
inline constexpr const char* kStateKeyUri = "https://corvale.audio/plugins/spoolwane:StateString";
inline constexpr double kSampleRateHz = 48000.0;
inline constexpr int kMaxBlock = 512;

inline std::string bundlePath()
{
    std::string bundle = SPOOLWANE_LV2_BUNDLE;
    while (! bundle.empty() && bundle.back() == '/')
        bundle.pop_back();
    return bundle;
}

inline std::string bundleParent()
{
    const auto bundle = bundlePath();
    return bundle.substr (0, bundle.find_last_of ('/'));
}

inline bool toolAvailable (const char* path)
{
    return path != nullptr && *path == '/' && access (path, X_OK) == 0;
}

// Runs a shell command with LV2_PATH set to `lv2Path` and returns what it
// printed (both streams); `status` gets its exit status.
inline std::string runCommand (const std::string& lv2Path, const std::string& command, int* status = nullptr)
{
    const std::string line = "LV2_PATH='" + lv2Path + "' " + command + " 2>&1";
    std::string output;
    int result = -1;
    if (FILE* pipe = popen (line.c_str(), "r"))
    {
        std::array<char, 4096> chunk {};
        std::size_t n = 0;
        while ((n = fread (chunk.data(), 1, chunk.size(), pipe)) > 0)
            output.append (chunk.data(), n);
        result = pclose (pipe);
    }
    if (status != nullptr)
        *status = result;
    return output;
}

// A 220 Hz tone, long enough to pass the latency.
inline std::vector<float> makeTone (int numSamples, double sampleRateHz)
{
    std::vector<float> tone ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        tone[(size_t) i] = (float) (0.3 * std::sin (2.0 * M_PI * 220.0 * i / sampleRateHz));
    return tone;
}

// Runs `input` (fed to both inputs) through the plug-in in blocks of
// `blockSize`; returns both output channels one after the other.
inline std::vector<float> runThrough (Lv2Host& host, const std::vector<float>& input, int blockSize)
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

} // namespace lv2test
