#pragma once

// A short piece of music synthesised in code, so the renderer (and anyone
// trying the effect) has something musical to run through the tape without
// shipping an audio file: four chords on a soft pad, a bass on the beats and
// a closed hi-hat on the eighths.

#include <vector>

namespace spoolwane::tools
{

constexpr double kDemoSampleRateHz = 48000.0;

struct DemoSignal
{
    double sampleRateHz = kDemoSampleRateHz;
    std::vector<float> left, right;
};

// Deterministic: the same call always gives the same samples.
DemoSignal makeDemoSignal (double sampleRateHz = kDemoSampleRateHz);

} // namespace spoolwane::tools
