#pragma once

// The capstan motor: switched on and off, it glides between standstill and
// full speed along an exponential curve, so it starts quickly and settles
// gently. A switch during a glide continues from the current speed.

#include "TapeEngineMath.h"
#include "TapeVoicing.h"

#include <cmath>
#include <cstdint>

namespace spoolwane
{

struct TapeMotor
{
    bool running = true; // the switch as last taken up
    double speed = 1.0;  // 1 is nominal
    double rampPhase = 0.0;
    double rampStep = 0.0;
    std::int32_t rampDirection = 0; // +1 speeding up, -1 slowing down, 0 steady

    void prepare (bool runningNow) noexcept
    {
        running = runningNow;
        speed = running ? 1.0 : 0.0;
        rampPhase = 0.0;
        rampDirection = 0;
    }

    // Once per block. The new glide starts at the point of its curve that has
    // the current speed, so a reversal continues without a jump.
    void setSwitch (bool runningNow, float timeSetting, float sampleRate) noexcept
    {
        using namespace tape_math;
        if (runningNow != running)
        {
            running = runningNow;
            if (running && speed < 1.0)
            {
                rampDirection = 1;
                rampPhase = -std::log (1.0 - kGlideSpan * speed) / kGlideConstants;
            }
            else if (! running && speed > 0.0)
            {
                rampDirection = -1;
                rampPhase = -std::log (kGlideFloor + kGlideSpan * speed) / kGlideConstants;
            }
            else
            {
                // Already where the switch points: a glide requested by a toggle that
                // no frame has run since (a zero-length block in between) is dropped,
                // or the motor would head the opposite way to its switch.
                rampDirection = 0;
            }
        }

        const float glideSeconds = limit (timeSetting, voicing::kMinGlideSeconds, voicing::kMaxGlideSeconds);
        rampStep = 1.0 / (static_cast<double> (glideSeconds) * static_cast<double> (sampleRate));
    }

    bool isGliding() const noexcept { return rampDirection != 0; }
    bool isStopped() const noexcept { return ! running && speed <= 0.0; }

    // Once per frame.
    void advance() noexcept
    {
        using namespace tape_math;
        if (rampDirection == 0)
            return;
        rampPhase += rampStep;
        if (rampPhase >= 1.0)
        {
            speed = rampDirection > 0 ? 1.0 : 0.0;
            rampDirection = 0;
        }
        else
        {
            const double decay = std::exp (-kGlideConstants * rampPhase);
            speed = rampDirection > 0 ? (1.0 - decay) / kGlideSpan : (decay - kGlideFloor) / kGlideSpan;
        }
    }

    // The tape read and the hiss vanish as the tape slows: a smoothstep.
    float fade() const noexcept
    {
        const float f = tape_math::limit (static_cast<float> (speed / voicing::kFadeSpeed), 0.0f, 1.0f);
        return f * f * (3.0f - 2.0f * f);
    }
};

} // namespace spoolwane
