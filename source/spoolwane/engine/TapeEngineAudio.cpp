#include "TapeEngine.h"

#include "SampleGuard.h"
#include "StereoBiquad.h"
#include "TapeEngineMath.h"
#include "TapeRead.h"

#include <cmath>

namespace spoolwane
{

using namespace tape_math;

//==============================================================================
// The signal path (tape, tone chain, output stage) for `frames` frames, from
// `controls`. Each stage runs over the whole chunk for both channels before
// the next: the stages' own recursions are short, so consecutive frames (and
// the two channels) overlap in the pipeline instead of waiting on one long
// chain per frame.
void TapeEngine::runAudio (const FrameControls& __restrict__ c, float* left, float* right, int frames,
                           const BlockValues& b) noexcept
{
    float* const io[2] = { left, right };
    float v[2][kChunkFrames];
    float dry[2][kChunkFrames];

    // Record, play back (with the skip and re-sync taps) and keep the dry input.
    for (int ch = 0; ch < 2; ++ch)
    {
        float* const line = tapeLines[(std::size_t) ch].data();
        float* const dryLine = dryLines[(std::size_t) ch].data();
        std::uint32_t writeIndex = dryWriteIndex[(std::size_t) ch];
        for (int i = 0; i < frames; ++i)
        {
            const float x = sanitiseInput (io[ch][i]);
            line[(writeCount + i) & tapeMask] = x;
            dryLine[writeIndex] = x;
            writeIndex = (writeIndex + 1) & dryMask;
            dry[ch][i] = dryLine[(writeIndex - (std::uint32_t) baseDelaySamples - 1u) & dryMask];

            const float skip = c.skipAmount[i];
            const double readPoint = c.readPoint[i];
            float y = readTape (line, tapeMask, readPoint);
            if (skip > 0.0f)
                y += (readTape (line, tapeMask, readPoint - static_cast<double> (c.skipOffset[i])) - y) * skip;
            if (c.resyncAmount[i] > 0.0f)
            {
                const double oldReadPoint = c.oldReadPoint[i];
                float z = readTape (line, tapeMask, oldReadPoint);
                if (skip > 0.0f)
                    z += (readTape (line, tapeMask, oldReadPoint - static_cast<double> (c.skipOffset[i])) - z) * skip;
                y += (z - y) * c.resyncAmount[i];
            }
            v[ch][i] = y * c.motorFade[i];
        }
        dryWriteIndex[(std::size_t) ch] = writeIndex;
    }

    // Pre-emphasis and drive.
    double driven[2][kChunkFrames];
    {
        const StereoBiquadCoeffs coeffs (preEmphasis);
        StereoBiquadMemory memory;
        memory.load (preEmphasisMemory[0], preEmphasisMemory[1]);
        for (int i = 0; i < frames; ++i)
        {
            const StereoDouble y = runStereoBiquad (coeffs, memory, makeStereo (v[0][i], v[1][i]));
            driven[0][i] = static_cast<float> (leftOf (y)) * c.driveGain[i];
            driven[1][i] = static_cast<float> (rightOf (y)) * c.driveGain[i];
        }
        memory.store (preEmphasisMemory[0], preEmphasisMemory[1]);
    }

    // Biased tanh with first-order antiderivative anti-aliasing. The
    // antiderivative F is a pure function of the input and the bias, so F at the
    // previous input is the value computed a frame earlier while the bias holds.
    // The costly exponentials and logarithms run as batches over the chunk,
    // where the calls are independent of each other, and only for the inputs
    // whose F the divided difference will use.
    double saturated[2][kChunkFrames];
    for (int ch = 0; ch < 2; ++ch)
    {
        const double* const x = driven[ch];
        const double carriedInput = previousDriven[(std::size_t) ch];

        bool divided[kChunkFrames];
        for (int i = 0; i < frames; ++i)
            divided[i] = std::fabs (x[i] - (i > 0 ? x[i - 1] : carriedInput)) > 1.0e-5;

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

        bool carriedValid = previousAntiderivativeValid[(std::size_t) ch] && c.bias[0] == antiderivativeBias;
        double carriedF = previousAntiderivative[(std::size_t) ch];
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

    // Make-up, de-emphasis, DC blocker (bias makes the saturator asymmetric),
    // then hiss and buzz.
    {
        const StereoBiquadCoeffs coeffs (deEmphasis);
        StereoBiquadMemory memory;
        memory.load (deEmphasisMemory[0], deEmphasisMemory[1]);
        float stateL = dcState[0], stateR = dcState[1];
        const float coefficientL = dcCoefficient[0], coefficientR = dcCoefficient[1];
        for (int i = 0; i < frames; ++i)
        {
            const float inL = static_cast<float> (saturated[0][i]) * c.makeup[i];
            const float inR = static_cast<float> (saturated[1][i]) * c.makeup[i];
            const StereoDouble y = runStereoBiquad (coeffs, memory, makeStereo (inL, inR));
            const auto wL = static_cast<float> (leftOf (y));
            const auto wR = static_cast<float> (rightOf (y));
            stateL += (wL - stateL) * coefficientL;
            stateR += (wR - stateR) * coefficientR;
            v[0][i] = (wL - stateL) + c.hiss[0][i];
            v[1][i] = (wR - stateR) + c.hiss[1][i];
        }
        memory.store (deEmphasisMemory[0], deEmphasisMemory[1]);
        dcState = { stateL, stateR };
    }

    // Machine EQ. A slot runs on the frames where it is active or fading in;
    // while a profile crossfade runs both do, on the same input.
    float slotOut[2][2][kChunkFrames];
    for (int slotIndex = 0; slotIndex < 2; ++slotIndex)
    {
        bool runs[kChunkFrames];
        bool any = false;
        for (int i = 0; i < frames; ++i)
        {
            runs[i] = c.activeSlot[i] == slotIndex || c.crossfading[i];
            any = any || runs[i];
        }
        if (! any)
            continue;

        auto& slot = eqSlots[(std::size_t) slotIndex];
        const int sections = slot.set.sectionCount;
        StereoBiquadCoeffs coeffs[6];
        StereoBiquadMemory memory[6];
        for (int j = 0; j < sections; ++j)
        {
            coeffs[j].set (slot.set.sections[(std::size_t) j]);
            memory[j].load (slot.memory[0][(std::size_t) j], slot.memory[1][(std::size_t) j]);
        }
        const float gain = slot.set.gain;
        for (int i = 0; i < frames; ++i)
        {
            if (! runs[i])
                continue;
            // Each section's input is rounded to float.
            StereoDouble x = makeStereo (v[0][i], v[1][i]);
            for (int j = 0; j < sections; ++j)
                x = roundToFloat (runStereoBiquad (coeffs[j], memory[j], x));
            slotOut[slotIndex][0][i] = static_cast<float> (leftOf (x)) * gain;
            slotOut[slotIndex][1][i] = static_cast<float> (rightOf (x)) * gain;
        }
        for (int j = 0; j < sections; ++j)
            memory[j].store (slot.memory[0][(std::size_t) j], slot.memory[1][(std::size_t) j]);
    }

    // Crossfade, dropout (dull and duck), crusher, then the output stage.
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& lp = muffleState[(std::size_t) ch];
        float lp0 = lp[0], lp1 = lp[1];
        const float k0 = muffleCoefficient[(std::size_t) ch][0];
        const float k1 = muffleCoefficient[(std::size_t) ch][1];
        for (int i = 0; i < frames; ++i)
        {
            const int active = c.activeSlot[i];
            float w = slotOut[active][ch][i];
            if (c.crossfading[i])
                w = w + (slotOut[1 - active][ch][i] - w) * c.crossfadePosition[i];

            lp0 += (w - lp0) * k0;
            lp1 += (lp0 - lp1) * k1;
            w = (w + c.dullAmount[ch][i] * (lp1 - w)) * c.duckGain[ch][i];

            if (b.crushAmount > 0.0f)
            {
                if (c.crushTakesSample[i])
                    crushHeld[(std::size_t) ch] = std::round (w * b.crushLevels) / b.crushLevels;
                w = crushHeld[(std::size_t) ch];
            }
            v[ch][i] = w;
        }
        lp[0] = lp0;
        lp[1] = lp1;
    }

    for (int i = 0; i < frames; ++i)
    {
        // The dry path is never narrowed.
        const float mid = 0.5f * (v[0][i] + v[1][i]);
        const float side = 0.5f * (v[0][i] - v[1][i]) * c.width[i];
        left[i] = ((mid + side - dry[0][i]) * c.mix[i] + dry[0][i]) * c.outputGain[i];
        right[i] = ((mid - side - dry[1][i]) * c.mix[i] + dry[1][i]) * c.outputGain[i];
    }
    writeCount += frames;
}

} // namespace spoolwane
