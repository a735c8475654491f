#include "Saturator.h"

#include "TapeEngineMath.h"

namespace spoolwane
{

using namespace tape_math;

// The antiderivative F is a pure function of the input and the bias, so F at
// the previous input is the value computed a frame earlier while the bias
// holds. The costly exponentials and logarithms run as batches over the chunk,
// where the calls are independent of each other, and only for the inputs
// whose F the divided difference will use.
void Saturator::process (const FrameControls& c, const double driven[2][kChunkFrames],
                         double saturated[2][kChunkFrames], int frames) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        const double* const x = driven[ch];
        const double carriedInput = previousDriven[(std::size_t) ch];

        bool divided[kChunkFrames];
        for (int i = 0; i < frames; ++i)
            divided[i] = std::fabs (x[i] - (i > 0 ? x[i - 1] : carriedInput)) > voicing::kSaturatorStepLimit;

        double magnitude[kChunkFrames];
        double antiderivative[kChunkFrames];
        bool needed[kChunkFrames];
        for (int i = 0; i < frames; ++i)
        {
            needed[i] = divided[i] || (i + 1 < frames && divided[i + 1]);
            magnitude[i] = saturatorMagnitude (x[i], c.bias[i]);
        }
        for (int i = 0; i < frames; ++i)
            antiderivative[i] = needed[i] ? std::exp (-2.0 * magnitude[i]) : 0.0;
        for (int i = 0; i < frames; ++i)
            antiderivative[i] = needed[i] ? std::log1p (antiderivative[i]) : 0.0;
        for (int i = 0; i < frames; ++i)
            antiderivative[i] = saturatorAntiderivative (x[i], magnitude[i], antiderivative[i], c.tanhBias[i]);

        const bool carriedValid = previousAntiderivativeValid[(std::size_t) ch] && c.bias[0] == antiderivativeBias;
        const double carriedF = previousAntiderivative[(std::size_t) ch];
        for (int i = 0; i < frames; ++i)
        {
            const double bias = c.bias[i];
            const double tanhBias = c.tanhBias[i];
            const double previous = i > 0 ? x[i - 1] : carriedInput;
            if (divided[i])
            {
                double fp;
                if (i > 0 && needed[i - 1] && bias == c.bias[i - 1])
                    fp = antiderivative[i - 1];
                else if (i == 0 && carriedValid)
                    fp = carriedF;
                else
                    fp = saturatorAntiderivative (previous, bias, tanhBias);
                saturated[ch][i] = (antiderivative[i] - fp) / (x[i] - previous);
            }
            else
            {
                saturated[ch][i] = std::tanh ((x[i] + previous) / 2.0 + bias) - tanhBias;
            }
        }

        previousDriven[(std::size_t) ch] = x[frames - 1];
        previousAntiderivative[(std::size_t) ch] = antiderivative[frames - 1];
        previousAntiderivativeValid[(std::size_t) ch] = needed[frames - 1] || divided[frames - 1];
    }
    antiderivativeBias = c.bias[frames - 1];
}

} // namespace spoolwane
