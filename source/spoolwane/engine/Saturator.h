#pragma once

// The tape's saturation: a biased tanh with first-order antiderivative
// anti-aliasing, driven by the "drive" control and made asymmetric by "bias".
// Drive and bias glide in the control pass, which also works out the make-up
// gain and tanh of the bias (only while they move); the audio pass saturates.

#include "FrameControls.h"
#include "Glide.h"
#include "Memo.h"
#include "TapeVoicing.h"

#include <array>
#include <cmath>

namespace spoolwane
{

class Saturator
{
public:
    static float driveGainFor (float setting) noexcept
    {
        return voicing::kDriveBaseGain * std::pow (10.0f, voicing::kDriveRangeDb * setting / 20.0f);
    }
    static float biasOffsetFor (float setting) noexcept { return voicing::kBiasRange * setting; }

    // Drive and bias start at their targets; the signal memory starts from silence.
    void prepare (float driveTarget, float biasTarget) noexcept
    {
        driveGain = driveTarget;
        biasOffset = biasTarget;
        previousDriven = {};
        previousAntiderivativeValid = {};
    }

    // Control pass, once per frame: glides by `k` and writes the frame's values.
    void advance (FrameControls& c, int i, float driveTarget, float biasTarget, float k) noexcept
    {
        driveGain += (driveTarget - driveGain) * k;
        biasOffset += (biasTarget - biasOffset) * k;
        // The make-up keeps the level roughly constant across drive.
        c.driveGain[i] = driveGain;
        c.makeup[i] = makeupForDrive.get (driveGain, [] (float g) { return 1.0f / std::sqrt (g * std::tanh (g)); });
        c.bias[i] = biasOffset;
        c.tanhBias[i] = tanhOfBias.get (biasOffset, [] (float o) { return std::tanh (static_cast<double> (o)); });
    }

    // Control pass over a chunk: the same values, as constants while drive and bias sit still.
    void advanceChunk (FrameControls& c, int frames, float driveTarget, float biasTarget, float k) noexcept
    {
        if (! isSettled (driveGain, driveTarget, k) || ! isSettled (biasOffset, biasTarget, k))
        {
            for (int i = 0; i < frames; ++i)
                advance (c, i, driveTarget, biasTarget, k);
            return;
        }
        advance (c, 0, driveTarget, biasTarget, k);
        for (int i = 1; i < frames; ++i)
        {
            c.driveGain[i] = c.driveGain[0];
            c.makeup[i] = c.makeup[0];
            c.bias[i] = c.bias[0];
            c.tanhBias[i] = c.tanhBias[0];
        }
    }

    // Audio pass over one chunk: beginChunk saturates both channels' `driven`
    // input into `saturated`, and endChunk carries the chunk's end over to the next.
    void beginChunk (const FrameControls& c, const double driven[2][kChunkFrames], int frames) noexcept;

    double saturated[2][kChunkFrames];

    void endChunk (const FrameControls& c, int frames) noexcept;

private:
    float driveGain = 1.0f;
    float biasOffset = 0.0f;
    Memo<float> makeupForDrive;
    Memo<double> tanhOfBias;

    std::array<double, 2> previousDriven {};
    // The antiderivative at the previous input, reused while the bias holds.
    std::array<double, 2> previousAntiderivative {};
    std::array<bool, 2> previousAntiderivativeValid {};
    double antiderivativeBias = 0.0;

    // The chunk being processed.
    static double antiderivativeAt (double x, double bias, double tanhBias) noexcept;
    double saturateOne (const FrameControls& c, int ch, int i) const noexcept;
    const double* input[2] {};
    bool divided[2][kChunkFrames];
    bool needed[2][kChunkFrames]; // not marked when allDivided
    bool allDivided[2] {};
    double antiderivative[2][kChunkFrames];
    bool carriedValid[2] {};
};

} // namespace spoolwane
