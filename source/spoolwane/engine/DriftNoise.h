#pragma once

// A slowly wandering random level in [-1, 1]: a new random target at a fixed
// rate, smoothed by two one-pole stages so it never steps.

#include "XorShiftRandom.h"

namespace spoolwane
{

struct DriftNoise
{
    float target = 0.0f;
    float firstStage = 0.0f;
    float secondStage = 0.0f;
    float coefficient = 0.001f;
    double phase = 0.0;
    double phaseStep = 0.0; // new targets per sample

    // Once per frame; draws only when the phase wraps.
    float advance (XorShiftRandom& random) noexcept
    {
        phase += phaseStep;
        if (phase >= 1.0)
        {
            phase -= 1.0;
            target = random.nextBipolar();
        }
        firstStage += (target - firstStage) * coefficient;
        secondStage += (firstStage - secondStage) * coefficient;
        return secondStage;
    }
};

} // namespace spoolwane
