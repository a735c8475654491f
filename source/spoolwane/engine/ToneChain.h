#pragma once

// The tone chain after the play head: pre-emphasis and drive, the saturator,
// make-up and de-emphasis, a DC blocker, hiss and buzz, the machine EQ and the
// dropouts' dulling and ducking.

#include "Biquad.h"
#include "FrameControls.h"
#include "MachineEq.h"
#include "Saturator.h"
#include "StereoBiquad.h"

#include <array>

namespace spoolwane
{

class ToneChain
{
public:
    void prepare (double rate, float sampleRate, std::int32_t profile, float driveTarget, float biasTarget);

    // Audio pass over one chunk: pre-emphasis and drive frame by frame as the
    // tape plays (into `driven`), then the rest of the chain over the chunk
    // into `v`.
    void preEmphasise (const FrameControls& c, int i, float left, float right) noexcept
    {
        const StereoDouble y = runStereoBiquad (preEmphasisCoeffs, preEmphasisState, makeStereo (left, right));
        driven[0][i] = static_cast<float> (leftOf (y)) * c.driveGain[i];
        driven[1][i] = static_cast<float> (rightOf (y)) * c.driveGain[i];
    }
    void beginChunk() noexcept;
    void process (const FrameControls& c, float v[2][kChunkFrames], int frames) noexcept;

    Saturator saturator;
    MachineEq machineEq;

private:
    void saturateAndDeEmphasise (const FrameControls& c, float v[2][kChunkFrames], int frames) noexcept;
    void dullAndDuck (const FrameControls& c, float v[2][kChunkFrames], int frames) noexcept;

    BiquadCoeffs preEmphasis;
    BiquadCoeffs deEmphasis;
    std::array<BiquadMemory, 2> preEmphasisMemory {};
    std::array<BiquadMemory, 2> deEmphasisMemory {};
    // The pre-emphasis while a chunk runs, and the chunk's driven signal.
    StereoBiquadCoeffs preEmphasisCoeffs;
    StereoBiquadMemory preEmphasisState;
    double driven[2][kChunkFrames];

    // DC blocker.
    std::array<float, 2> dcState {};
    std::array<float, 2> dcCoefficient { 1.0f, 1.0f };

    // Dropout dulling: two cascaded one-poles per channel.
    std::array<std::array<float, 2>, 2> muffleState {};
    std::array<std::array<float, 2>, 2> muffleCoefficient { { { 1.0f, 1.0f }, { 1.0f, 1.0f } } };
};

} // namespace spoolwane
