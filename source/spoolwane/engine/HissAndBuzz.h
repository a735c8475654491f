#pragma once

// Tape hiss (white noise through a machine-dependent one-pole) and the video
// machines' head buzz, both independent of the signal, so they are computed in
// the control pass together with their random draws.

#include "FrameControls.h"
#include "Glide.h"
#include "TapeVoicing.h"
#include "XorShiftRandom.h"

#include <array>
#include <cmath>

namespace spoolwane
{

struct HissAndBuzz
{
    // Targets for the smoothed levels, derived once per block.
    struct Targets
    {
        float noise = 0.0f;        // the "noise" control's level
        float hissLevel = 1.0f;    // the machine's hiss level
        float hissCoefficient = 0.5f;
        float buzzLevel = 0.0f;    // the machine's buzz level
    };

    std::array<float, 2> noiseState {};
    float noiseLevel = 0.0f;
    float hissLevel = 1.0f;
    float hissCoefficient = 0.5f;
    float buzzLevel = 0.0f;
    float buzzPhase = 0.0f;
    float buzzPulse = 0.0f;
    float buzzDecay = 0.9f;

    static float noiseLevelFor (float setting) noexcept { return voicing::kNoiseRange * (setting * setting); }

    // Levels start at their targets, so a fresh engine does not glide in.
    void prepare (const Targets& t, float sampleRate) noexcept
    {
        noiseState = {};
        noiseLevel = t.noise;
        hissLevel = t.hissLevel;
        hissCoefficient = t.hissCoefficient;
        buzzLevel = t.buzzLevel;
        buzzPhase = 0.0f;
        buzzPulse = 0.0f;
        buzzDecay = std::exp (-1.0f / (voicing::kBuzzDecaySeconds * sampleRate));
    }

    // Whether the levels sit still for the chunk (see Glide.h).
    bool isSettledAt (const Targets& t, float k) const noexcept
    {
        return isSettled (noiseLevel, t.noise, k) && isSettled (hissLevel, t.hissLevel, k)
            && isSettled (hissCoefficient, t.hissCoefficient, k) && isSettled (buzzLevel, t.buzzLevel, k);
    }

    // Once per frame: glides the levels by `k` (unless settled), then writes the hiss and buzz
    // to add to each channel, faded with the motor. Draws one value per channel.
    void advance (FrameControls& c, int i, const Targets& t, float k, XorShiftRandom& random, float sampleRate,
                  float motorFade, bool settled) noexcept
    {
        if (! settled)
        {
            noiseLevel += (t.noise - noiseLevel) * k;
            hissLevel += (t.hissLevel - hissLevel) * k;
            hissCoefficient += (t.hissCoefficient - hissCoefficient) * k;
            buzzLevel += (t.buzzLevel - buzzLevel) * k;
        }

        buzzPhase += voicing::kBuzzRateHz / sampleRate;
        if (buzzPhase >= 1.0f)
        {
            buzzPhase -= 1.0f;
            buzzPulse = 1.0f;
        }
        buzzPulse *= buzzDecay;

        const float buzz = buzzLevel * voicing::kBuzzShare * buzzPulse;
        for (int ch = 0; ch < 2; ++ch)
        {
            const float white = random.nextBipolar();
            noiseState[(std::size_t) ch] += (white - noiseState[(std::size_t) ch]) * hissCoefficient;
            c.hiss[ch][i] = (buzz + noiseState[(std::size_t) ch] * hissLevel) * noiseLevel * motorFade;
        }
    }
};

} // namespace spoolwane
