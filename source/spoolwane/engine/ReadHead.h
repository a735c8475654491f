#pragma once

// Where the play head reads the tape. It trails the record head by the head
// gap at nominal speed; a glide makes it lag further, and once the motor is
// back at speed the lag is crossfaded away from an old head to the nominal one.

#include "TapeMotor.h"
#include "TapeVoicing.h"

#include <algorithm>
#include <cmath>

namespace spoolwane
{

struct ReadHead
{
    double position = 0.0;    // on the write count's scale
    double oldPosition = 0.0; // the re-sync crossfade's outgoing head
    float resyncAmount = 0.0f;
    float resyncStep = 0.001f;

    // One sample before the nominal read point: the first frame's advance lands
    // exactly on it.
    void prepare (std::int32_t headGapSamples, float sampleRate) noexcept
    {
        position = -static_cast<double> (headGapSamples) - 1.0;
        oldPosition = 0.0;
        resyncAmount = 0.0f;
        resyncStep = 1.0f / (voicing::kResyncSeconds * sampleRate);
    }

    bool isResyncing() const noexcept { return resyncAmount > 0.0f; }

    // Once per frame, after the motor. `nominal` is where the head would be at
    // nominal speed. Returns true while the tape stands still.
    bool advance (double nominal, const TapeMotor& motor, double largestLagSamples) noexcept
    {
        if (motor.isStopped())
        {
            position = nominal;
            resyncAmount = 0.0f;
            return true;
        }

        position += motor.speed;
        if (resyncAmount > 0.0f)
        {
            resyncAmount = std::max (resyncAmount - resyncStep, 0.0f);
            oldPosition += motor.speed;
        }
        const double lag = nominal - position;
        if (! motor.isGliding() && motor.speed >= 1.0 && resyncAmount == 0.0f && lag != 0.0)
        {
            // Back at speed: crossfade the lag of the glide away, or snap a tiny one.
            if (std::fabs (lag) > voicing::kSnapLagSamples)
            {
                oldPosition = position;
                resyncAmount = 1.0f;
            }
            position = nominal;
        }
        else if (lag > largestLagSamples)
        {
            position = nominal - largestLagSamples;
        }
        return false;
    }
};

} // namespace spoolwane
