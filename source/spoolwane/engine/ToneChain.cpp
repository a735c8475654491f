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

void ToneChain::beginChunk() noexcept
{
    preEmphasisCoeffs.set (preEmphasis);
    preEmphasisState.load (preEmphasisMemory[0], preEmphasisMemory[1]);
}

void ToneChain::process (const FrameControls& c, float v[2][kChunkFrames], int frames) noexcept
{
    preEmphasisState.store (preEmphasisMemory[0], preEmphasisMemory[1]);
    saturateAndDeEmphasise (c, v, frames);
    machineEq.process (c, v, frames);
    dullAndDuck (c, v, frames);
}

// Each stage runs over the whole chunk for both channels before the next: the
// stages' own recursions are short, so consecutive frames (and the two
// channels) overlap in the pipeline instead of waiting on one long chain.
void ToneChain::saturateAndDeEmphasise (const FrameControls& c, float v[2][kChunkFrames], int frames) noexcept
{
    saturator.beginChunk (c, driven, frames);

    // Make-up, de-emphasis, DC blocker (bias makes the saturator asymmetric),
    // then hiss and buzz.
    const StereoBiquadCoeffs coeffs (deEmphasis);
    StereoBiquadMemory memory;
    memory.load (deEmphasisMemory[0], deEmphasisMemory[1]);
    float stateL = dcState[0], stateR = dcState[1];
    const float coefficientL = dcCoefficient[0], coefficientR = dcCoefficient[1];
    for (int i = 0; i < frames; ++i)
    {
        const float inL = static_cast<float> (saturator.saturated[0][i]) * c.makeup[i];
        const float inR = static_cast<float> (saturator.saturated[1][i]) * c.makeup[i];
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
    saturator.endChunk (c, frames);
}

// Both channels in one loop: each one-pole's recursion is a long chain, and
// the other channel's fills the wait.
void ToneChain::dullAndDuck (const FrameControls& c, float v[2][kChunkFrames], int frames) noexcept
{
    float l0 = muffleState[0][0], l1 = muffleState[0][1];
    float r0 = muffleState[1][0], r1 = muffleState[1][1];
    const float kl0 = muffleCoefficient[0][0], kl1 = muffleCoefficient[0][1];
    const float kr0 = muffleCoefficient[1][0], kr1 = muffleCoefficient[1][1];
    for (int i = 0; i < frames; ++i)
    {
        const float wl = v[0][i];
        const float wr = v[1][i];
        l0 += (wl - l0) * kl0;
        r0 += (wr - r0) * kr0;
        l1 += (l0 - l1) * kl1;
        r1 += (r0 - r1) * kr1;
        v[0][i] = (wl + c.dullAmount[0][i] * (l1 - wl)) * c.duckGain[0][i];
        v[1][i] = (wr + c.dullAmount[1][i] * (r1 - wr)) * c.duckGain[1][i];
    }
    muffleState[0] = { l0, l1 };
    muffleState[1] = { r0, r1 };
}

} // namespace spoolwane
