#pragma once

// A skip: the head briefly plays from a little earlier on the tape, faded in,
// held and faded out. Started by a dropout; dropped when the tape stops.

#include "TapeVoicing.h"

#include <cstdint>

namespace spoolwane
{

struct TapeSkip
{
    enum Stage : std::int32_t
    {
        idle,
        fadingIn,
        holding,
        fadingOut
    };

    std::int32_t stage = idle;
    std::int32_t holdFrames = 0;
    float amount = 0.0f; // 0 plays the head, 1 the skipped-to place
    float offsetSamples = 0.0f;
    float step = 0.01f;

    void prepare (float sampleRate) noexcept
    {
        stage = idle;
        holdFrames = 0;
        amount = 0.0f;
        offsetSamples = 0.0f;
        step = 1.0f / (voicing::kSkipFadeSeconds * sampleRate);
    }

    bool isIdle() const noexcept { return stage == idle; }

    void start (float offset, std::int32_t hold) noexcept
    {
        offsetSamples = offset;
        holdFrames = hold;
        stage = fadingIn;
    }

    void stop() noexcept
    {
        stage = idle;
        amount = 0.0f;
    }

    // Once per frame.
    void advance() noexcept
    {
        if (stage == fadingIn)
        {
            amount += step;
            if (amount >= 1.0f)
            {
                amount = 1.0f;
                stage = holding;
            }
        }
        else if (stage == holding)
        {
            if (--holdFrames <= 0)
                stage = fadingOut;
        }
        else if (stage == fadingOut)
        {
            amount -= step;
            if (amount <= 0.0f)
            {
                amount = 0.0f;
                stage = idle;
            }
        }
    }
};

} // namespace spoolwane
