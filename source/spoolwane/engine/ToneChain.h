#pragma once

// The tone chain after the play head: pre-emphasis and drive, the saturator,
// make-up and de-emphasis, a DC blocker, hiss and buzz, the machine EQ and the
// dropouts' dulling and ducking.

#include "Biquad.h"
#include "FrameControls.h"
#include "MachineEq.h"
#include "Saturator.h"

#include <array>

namespace spoolwane
{

class ToneChain
{
public:
    void prepare (double rate, float sampleRate, std::int32_t profile, float driveTarget, float biasTarget);

    // Audio pass over one chunk, both channels in place.
    void process (const FrameControls& c, float v[2][kChunkFrames], int frames) noexcept;

    Saturator saturator;
    MachineEq machineEq;

private:
    void emphasiseAndSaturate (const FrameControls& c, float v[2][kChunkFrames], int frames) noexcept;
    void dullAndDuck (const FrameControls& c, float v[2][kChunkFrames], int frames) noexcept;

    BiquadCoeffs preEmphasis;
    BiquadCoeffs deEmphasis;
    std::array<BiquadMemory, 2> preEmphasisMemory {};
    std::array<BiquadMemory, 2> deEmphasisMemory {};

    // DC blocker.
    std::array<float, 2> dcState {};
    std::array<float, 2> dcCoefficient { 1.0f, 1.0f };

    // Dropout dulling: two cascaded one-poles per channel.
    std::array<std::array<float, 2>, 2> muffleState {};
    std::array<std::array<float, 2>, 2> muffleCoefficient { { { 1.0f, 1.0f }, { 1.0f, 1.0f } } };
};

} // namespace spoolwane
