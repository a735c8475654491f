#pragma once

// The output stage: stereo width of the tape path, dry/wet mix against the
// dry input delayed by the head gap (the dry path is never narrowed), and the
// output gain, all three gliding.

#include "FrameControls.h"
#include "Glide.h"

namespace spoolwane
{

struct OutputStage
{
    float width = 1.0f;
    float mix = 1.0f;
    float outputGain = 1.0f;

    void prepare (float widthNow, float mixNow, float outputGainNow) noexcept
    {
        width = widthNow;
        mix = mixNow;
        outputGain = outputGainNow;
    }

    // Control pass, once per frame: glides by `k` and writes the frame's values.
    void advance (FrameControls& c, int i, float widthTarget, float mixTarget, float outputGainTarget, float k) noexcept
    {
        width += (widthTarget - width) * k;
        mix += (mixTarget - mix) * k;
        outputGain += (outputGainTarget - outputGain) * k;
        c.width[i] = width;
        c.mix[i] = mix;
        c.outputGain[i] = outputGain;
    }

    // Control pass over a chunk: the same values, as constants while all three sit still.
    void advanceChunk (FrameControls& c, int frames, float widthTarget, float mixTarget, float outputGainTarget, float k) noexcept
    {
        const bool settled = isSettled (width, widthTarget, k) && isSettled (mix, mixTarget, k)
                          && isSettled (outputGain, outputGainTarget, k);
        for (int i = 0; i < frames; ++i)
        {
            if (settled)
            {
                c.width[i] = width;
                c.mix[i] = mix;
                c.outputGain[i] = outputGain;
            }
            else
            {
                advance (c, i, widthTarget, mixTarget, outputGainTarget, k);
            }
        }
    }

    // Audio pass over a chunk: `wet` is the tape path, `dry` the delayed input.
    static void process (const FrameControls& c, const float* const wet[2], const float* const dry[2], float* left,
                         float* right, int frames) noexcept
    {
        for (int i = 0; i < frames; ++i)
        {
            const float mid = 0.5f * (wet[0][i] + wet[1][i]);
            const float side = 0.5f * (wet[0][i] - wet[1][i]) * c.width[i];
            left[i] = ((mid + side - dry[0][i]) * c.mix[i] + dry[0][i]) * c.outputGain[i];
            right[i] = ((mid - side - dry[1][i]) * c.mix[i] + dry[1][i]) * c.outputGain[i];
        }
    }
};

} // namespace spoolwane
