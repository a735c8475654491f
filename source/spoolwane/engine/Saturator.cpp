#include "Saturator.h"

#include "TapeEngineMath.h"

namespace spoolwane
{

using namespace tape_math;

double Saturator::antiderivativeAt (double x, double bias, double tanhBias) noexcept
{
    return saturatorAntiderivative (x, bias, tanhBias);
}

// The antiderivative F is a pure function of the input and the bias, so F at
// the previous input is the value computed a frame earlier while the bias
// holds. The log-cosh tails run as one batch over the chunk, where they are
// independent of each other.
void Saturator::beginChunk (const FrameControls& c, const double driven[2][kChunkFrames], int frames) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        const double* const x = driven[ch];
        input[ch] = x;
        const double carriedInput = previousDriven[(std::size_t) ch];
        bool* const div = divided[ch];
        bool* const need = needed[ch];
        double* const F = antiderivative[ch];

        for (int i = 0; i < frames; ++i)
            div[i] = std::fabs (x[i] - (i > 0 ? x[i - 1] : carriedInput)) > voicing::kSaturatorStepLimit;

        // F is needed on almost every frame of real audio, so it is worked out
        // for all of them: cheaper than a branch per frame.
        double magnitude[kChunkFrames];
        for (int i = 0; i < frames; ++i)
        {
            need[i] = div[i] || (i + 1 < frames && div[i + 1]);
            magnitude[i] = saturatorMagnitude (x[i], c.bias[i]);
        }
        LogCoshTail::evaluate (magnitude, F, frames);
        for (int i = 0; i < frames; ++i)
            F[i] = saturatorAntiderivative (x[i], magnitude[i], F[i], c.tanhBias[i]);

        carriedValid[ch] = previousAntiderivativeValid[(std::size_t) ch] && c.bias[0] == antiderivativeBias;
    }
}

void Saturator::endChunk (const FrameControls& c, int frames) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        previousDriven[(std::size_t) ch] = input[ch][frames - 1];
        previousAntiderivative[(std::size_t) ch] = antiderivative[ch][frames - 1];
        previousAntiderivativeValid[(std::size_t) ch] = needed[ch][frames - 1] || divided[ch][frames - 1];
    }
    antiderivativeBias = c.bias[frames - 1];
}

} // namespace spoolwane
