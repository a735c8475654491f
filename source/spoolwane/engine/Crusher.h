#pragma once

// The crusher: fewer levels and a slower sample clock, holding each taken
// sample until the next. Its clock is signal-independent and runs in the
// control pass; the audio pass only quantises and holds.

#include "FrameControls.h"
#include "TapeVoicing.h"

#include <array>
#include <cmath>

namespace spoolwane
{

struct Crusher
{
    // Derived from the "crush" setting once per block.
    struct Amounts
    {
        float amount = 0.0f; // 0 is off
        float levels = 65536.0f;
        double step = 1.0; // clock phase per frame
    };

    double phase = 0.0;
    std::array<float, 2> held {};

    static Amounts amountsFor (float setting, float sampleRate) noexcept
    {
        using namespace voicing;
        Amounts a;
        a.amount = setting;
        a.levels = std::pow (2.0f, kCrushMaxBits - kCrushBitRange * setting);
        const double qd = setting;
        a.step = kCrushTopRateHz / (kCrushRateDivisorPerSquare * (qd * qd) + 1.0) / static_cast<double> (sampleRate);
        return a;
    }

    void prepare() noexcept
    {
        phase = 0.0;
        held = {};
    }

    // Control pass, once per frame: whether this frame takes a new sample.
    bool advanceClock (const Amounts& a) noexcept
    {
        if (a.amount <= 0.0f)
            return false;
        phase += a.step;
        if (phase < 1.0)
            return false;
        phase -= std::floor (phase);
        return true;
    }

    // Audio pass, over one channel of a chunk.
    void process (const FrameControls& c, const Amounts& a, int ch, float* v, int frames) noexcept
    {
        if (a.amount <= 0.0f)
            return;
        float h = held[(std::size_t) ch];
        for (int i = 0; i < frames; ++i)
        {
            if (c.crushTakesSample[i])
                h = std::round (v[i] * a.levels) / a.levels;
            v[i] = h;
        }
        held[(std::size_t) ch] = h;
    }
};

} // namespace spoolwane
