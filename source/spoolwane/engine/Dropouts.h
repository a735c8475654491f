#pragma once

// Dropouts: at random moments the oxide loses contact with the head, so the
// level dips (deeper on one channel than the other) and the top end dulls for
// a few tens of milliseconds; some dropouts also make the head skip.

#include "FrameControls.h"
#include "OnePole.h"
#include "TapeSkip.h"
#include "TapeVoicing.h"
#include "XorShiftRandom.h"

#include <algorithm>
#include <cstdint>

namespace spoolwane
{

struct Dropouts
{
    float depth = 0.0f;
    float target = 0.0f;
    float attack = 0.01f;
    float release = 0.001f;
    float rightScale = 1.0f;
    std::int32_t remainingFrames = 0;
    std::uint64_t triggerCount = 0;

    void prepare (float sampleRate) noexcept
    {
        depth = 0.0f;
        target = 0.0f;
        remainingFrames = 0;
        attack = onePoleCoefficientForTime (voicing::kDropoutAttackSeconds, sampleRate);
        release = onePoleCoefficientForTime (voicing::kDropoutReleaseSeconds, sampleRate);
        triggerCount = 0;
    }

    // Per-frame chance of a dropout for the "dropout" setting (0..1).
    static float chancePerFrame (float setting, float sampleRate) noexcept
    {
        using namespace voicing;
        return setting > kDropoutThreshold ? (kDropoutRatePerSquare * (setting * setting) + kDropoutBaseRate) / sampleRate
                                           : 0.0f;
    }

    // Once per frame: maybe starts a dropout (and a skip), counts it down and
    // glides the depth. The draws happen only while dropouts are on, and the
    // trigger draw even while the motor is off, so the random sequence is the
    // same whatever the transport does.
    void advance (XorShiftRandom& random, float chance, float setting, bool motorRunning, TapeSkip& skip,
                  float sampleRate) noexcept
    {
        using namespace voicing;
        if (chance > 0.0f)
        {
            const float d = setting;
            if (chance > random.nextUnipolar() && motorRunning)
            {
                ++triggerCount;
                const float newDepth = (kDropoutDepthSpread * random.nextUnipolar() + kDropoutDepthFloor)
                                     * (kDropoutDepthPerSetting * d + kDropoutDepthBase);
                target = std::max (target, newDepth);
                const auto length = static_cast<std::int32_t> (
                    (random.nextUnipolar() * (kDropoutLengthPerSetting * d + kDropoutLengthSpread) + kDropoutLengthFloor)
                    * sampleRate);
                remainingFrames = std::max (remainingFrames, length);
                rightScale = kRightDropoutSpread * random.nextUnipolar() + kRightDropoutFloor;
                if (skip.isIdle() && kSkipChancePerSetting * d + kSkipChanceBase > random.nextUnipolar())
                {
                    const float offset = (kSkipOffsetSpreadSeconds * random.nextUnipolar() + kSkipOffsetFloorSeconds)
                                       * sampleRate;
                    skip.start (offset, static_cast<std::int32_t> (
                                            (kSkipHoldSpreadSeconds * random.nextUnipolar() + kSkipHoldFloorSeconds)
                                            * sampleRate));
                }
            }
        }

        if (remainingFrames > 0)
        {
            --remainingFrames;
            if (remainingFrames == 0)
                target = 0.0f;
        }

        // Fast attack, slow release.
        depth += (target - depth) * (target > depth ? attack : release);
    }

    // The dull amount and the level of each channel for the current depth.
    void writeAmounts (FrameControls& c, int i) const noexcept
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            const float dj = std::min (depth * (ch == 0 ? 1.0f : rightScale), 1.0f);
            c.dullAmount[ch][i] = std::min (voicing::kDullPerDepth * dj, 1.0f);
            c.duckGain[ch][i] = 1.0f - dj;
        }
    }
};

} // namespace spoolwane
