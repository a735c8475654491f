#include "Saturator.h"

#include "TapeEngineMath.h"

#include <emmintrin.h>

namespace spoolwane
{

using namespace tape_math;

double Saturator::antiderivativeAt (double x, double bias, double tanhBias) noexcept
{
    return saturatorAntiderivative (x, bias, tanhBias);
}

// Frame i of a channel in full: the midpoint below the step limit, else the
// divided difference of F, with F at the previous input reused where it is known.
double Saturator::saturateOne (const FrameControls& c, int ch, int i) const noexcept
{
    const double* const x = input[ch];
    const double bias = c.bias[i];
    const double tanhBias = c.tanhBias[i];
    const double previous = i > 0 ? x[i - 1] : previousDriven[(std::size_t) ch];
    if (! divided[ch][i])
        return std::tanh ((x[i] + previous) / 2.0 + bias) - tanhBias;
    double fp;
    if (i > 0 && (allDivided[ch] || needed[ch][i - 1]) && bias == c.bias[i - 1])
        fp = antiderivative[ch][i - 1];
    else if (i == 0 && carriedValid[ch])
        fp = previousAntiderivative[(std::size_t) ch];
    else
        fp = antiderivativeAt (previous, bias, tanhBias);
    return (antiderivative[ch][i] - fp) / (x[i] - previous);
}

// The antiderivative F is a pure function of the input and the bias, so F at
// the previous input is the value computed a frame earlier while the bias
// holds. The log-cosh tails run as one batch over the chunk, where they are
// independent of each other.
void Saturator::beginChunk (const FrameControls& c, const double driven[2][kChunkFrames], int frames) noexcept
{
    bool biasHeld = true;
    for (int i = 1; i < frames; ++i)
        biasHeld = biasHeld && c.bias[i] == c.bias[0];

    for (int ch = 0; ch < 2; ++ch)
    {
        const double* const x = driven[ch];
        input[ch] = x;
        const double carriedInput = previousDriven[(std::size_t) ch];
        bool* const div = divided[ch];
        bool* const need = needed[ch];
        double* const F = antiderivative[ch];

        bool all = true;
        for (int i = 0; i < frames; ++i)
        {
            div[i] = std::fabs (x[i] - (i > 0 ? x[i - 1] : carriedInput)) > voicing::kSaturatorStepLimit;
            all = all && div[i];
        }
        // On a chunk of steps (real audio, nearly always) every frame needs F,
        // which the flag says without the per-frame marks.
        allDivided[ch] = all;

        // F is needed on almost every frame of real audio, so it is worked out
        // for all of them: cheaper than a branch per frame.
        double magnitude[kChunkFrames];
        if (! all)
            for (int i = 0; i < frames; ++i)
                need[i] = div[i] || (i + 1 < frames && div[i + 1]);
        for (int i = 0; i < frames; ++i)
            magnitude[i] = saturatorMagnitude (x[i], c.bias[i]);
        LogCoshTail::evaluate (magnitude, F, frames);
        for (int i = 0; i < frames; ++i)
            F[i] = saturatorAntiderivative (x[i], magnitude[i], F[i], c.tanhBias[i]);

        carriedValid[ch] = previousAntiderivativeValid[(std::size_t) ch] && c.bias[0] == antiderivativeBias;

        // The usual frame (a step, the bias held since the frame before) is the
        // divided difference of neighbouring F: two frames at a time in SIMD.
        // The others, and frame 0, are then worked out in full over them.
        double* const y = saturated[ch];
        int i = 1;
        for (; i + 1 < frames; i += 2)
            _mm_storeu_pd (y + i, _mm_div_pd (_mm_sub_pd (_mm_loadu_pd (F + i), _mm_loadu_pd (F + i - 1)),
                                              _mm_sub_pd (_mm_loadu_pd (x + i), _mm_loadu_pd (x + i - 1))));
        for (; i < frames; ++i)
            y[i] = (F[i] - F[i - 1]) / (x[i] - x[i - 1]);
        if (all && biasHeld)
        {
            y[0] = saturateOne (c, ch, 0);
            continue;
        }
        for (i = 0; i < frames; ++i)
            if (i == 0 || ! div[i] || c.bias[i] != c.bias[i - 1])
                y[i] = saturateOne (c, ch, i);
    }
}

void Saturator::endChunk (const FrameControls& c, int frames) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        previousDriven[(std::size_t) ch] = input[ch][frames - 1];
        previousAntiderivative[(std::size_t) ch] = antiderivative[ch][frames - 1];
        previousAntiderivativeValid[(std::size_t) ch] = allDivided[ch] || needed[ch][frames - 1] || divided[ch][frames - 1];
    }
    antiderivativeBias = c.bias[frames - 1];
}

} // namespace spoolwane
