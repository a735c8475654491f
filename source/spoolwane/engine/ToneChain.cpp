#include "ToneChain.h"

#include "OnePole.h"
#include "StereoBiquad.h"
#include "TapeVoicing.h"

namespace spoolwane
{

void ToneChain::prepare (double rate, float sampleRate, std::int32_t profile, float driveTarget, float biasTarget)
{
    using namespace voicing;
    machineEq.prepare (rate, sampleRate, profile);
    saturator.prepare (driveTarget, biasTarget);

    preEmphasis = designBiquad (kPreEmphasisBand, rate);
    deEmphasis = designBiquad (kDeEmphasisBand, rate);
    preEmphasisMemory = {};
    deEmphasisMemory = {};

    // Filter memories start from silence.
    dcState = {};
    const float dcCoeff = onePoleCoefficientForCorner (kDcCornerHz, kMaxCornerShare, sampleRate);
    dcCoefficient = { dcCoeff, dcCoeff };
    muffleState = {};
    const float muffleCoeff = onePoleCoefficientForCorner (kDullCornerHz, kMaxCornerShare, sampleRate);
    muffleCoefficient = { { { muffleCoeff, muffleCoeff }, { muffleCoeff, muffleCoeff } } };
}

void ToneChain::process (const FrameControls& c, float v[2][kChunkFrames], int frames) noexcept
{
    emphasiseAndSaturate (c, v, frames);
    machineEq.process (c, v, frames);
    dullAndDuck (c, v, frames);
}

// Each stage runs over the whole chunk for both channels before the next: the
// stages' own recursions are short, so consecutive frames (and the two
// channels) overlap in the pipeline instead of waiting on one long chain.
void ToneChain::emphasiseAndSaturate (const FrameControls& c, float v[2][kChunkFrames], int frames) noexcept
{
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

    double saturated[2][kChunkFrames];
    saturator.process (c, driven, saturated, frames);

    // Make-up, de-emphasis, DC blocker (bias makes the saturator asymmetric),
    // then hiss and buzz.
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

void ToneChain::dullAndDuck (const FrameControls& c, float v[2][kChunkFrames], int frames) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& lp = muffleState[(std::size_t) ch];
        float lp0 = lp[0], lp1 = lp[1];
        const float k0 = muffleCoefficient[(std::size_t) ch][0];
        const float k1 = muffleCoefficient[(std::size_t) ch][1];
        for (int i = 0; i < frames; ++i)
        {
            float w = v[ch][i];
            lp0 += (w - lp0) * k0;
            lp1 += (lp0 - lp1) * k1;
            v[ch][i] = (w + c.dullAmount[ch][i] * (lp1 - w)) * c.duckGain[ch][i];
        }
        lp[0] = lp0;
        lp[1] = lp1;
    }
}

} // namespace spoolwane
