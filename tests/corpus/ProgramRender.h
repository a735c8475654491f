#pragma once

// A short fixed signal through a factory program, the way a host plays it:
// a fresh processor at 48 kHz, the program picked, 512-frame blocks. The
// writer froze these renders once; the test makes them again to compare.

#include "spoolwane/Spoolwane.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace corpus
{

inline constexpr double kRenderRateHz = 48000.0;
inline constexpr int kRenderBlockFrames = 512;
// A quarter second: past the 8 ms latency, a whole wow cycle's worth of
// drift and a few dropouts, and small enough to keep ten renders in the tree.
inline constexpr std::size_t kRenderFrames = 12000;

// Different tones left and right, a high partial for the pre-emphasis and a
// step up in level halfway for the saturation; plain sines, so the same on
// every machine to far below the comparison's bound.
inline float testSignal (std::size_t frame, int channel)
{
    constexpr double twoPi = 6.283185307179586476925286766559;
    const double t = (double) frame / kRenderRateHz;
    const double level = frame < kRenderFrames / 2 ? 0.35 : 0.8;
    const double toneHz = channel == 0 ? 220.0 : 330.0;
    return (float) (level * (0.8 * std::sin (twoPi * toneHz * t) + 0.2 * std::sin (twoPi * 3100.0 * t)));
}

// Interleaved stereo, kRenderFrames frames.
inline std::vector<float> renderProgram (int program)
{
    spoolwane::Spoolwane processor;
    processor.setRateAndBufferSizeDetails (kRenderRateHz, kRenderBlockFrames);
    processor.prepareToPlay (kRenderRateHz, kRenderBlockFrames);
    processor.setCurrentProgram (program);

    std::vector<float> out;
    out.reserve (kRenderFrames * 2);
    juce::AudioBuffer<float> buffer (2, kRenderBlockFrames);
    juce::MidiBuffer midi;
    for (std::size_t start = 0; start < kRenderFrames; start += (std::size_t) kRenderBlockFrames)
    {
        const auto frames = (int) std::min<std::size_t> ((std::size_t) kRenderBlockFrames, kRenderFrames - start);
        buffer.setSize (2, frames, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i)
                buffer.setSample (ch, i, testSignal (start + (std::size_t) i, ch));
        processor.processBlock (buffer, midi);
        for (int i = 0; i < frames; ++i)
            for (int ch = 0; ch < 2; ++ch)
                out.push_back (buffer.getSample (ch, i));
    }
    processor.releaseResources();
    return out;
}

} // namespace corpus
