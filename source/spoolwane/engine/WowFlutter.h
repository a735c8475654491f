#pragma once

// Wow and flutter: how far the play head swings behind or ahead of its place.
// Wow is a slow sine whose rate rises with its depth, blended with a drifting
// noise; flutter a faster capstan sine whose rate wanders, plus jitter.

#include "DriftNoise.h"
#include "FrameControls.h"
#include "Memo.h"
#include "OnePole.h"
#include "TapeVoicing.h"
#include "XorShiftRandom.h"

#include <algorithm>
#include <cmath>

namespace spoolwane
{

class WowFlutter
{
public:
    // What the per-frame step gathers for one chunk; the phases, depths in
    // samples and sines follow once the chunk's draws are done.
    struct Parts
    {
        float wowDepth[kChunkFrames];
        float flutterDepth[kChunkFrames];
        float rateDrift[kChunkFrames];     // the flutter rate's wander
        float wowDrift[kChunkFrames];      // drift part of the wow signal
        float flutterJitter[kChunkFrames]; // jitter part of the flutter signal
    };

    // Depths start at their settings; the drifts' targets, stages and phases carry on.
    void prepare (double rate, float sampleRate, float wow, float flutter) noexcept
    {
        using namespace voicing;
        wowPhase = 0.0f;
        flutterPhase = 0.0f;
        wowDrift.phaseStep = kWowDriftTargetsPerSecond / rate;
        wowDrift.coefficient = onePoleCoefficientForAngularCorner (kWowDriftCornerRadians, sampleRate);
        flutterJitter.phaseStep = kFlutterJitterTargetsPerSecond / rate;
        flutterJitter.coefficient = onePoleCoefficientForAngularCorner (kFlutterJitterCornerRadians, sampleRate);
        flutterRateDrift.phaseStep = kFlutterRateDriftTargetsPerSecond / rate;
        flutterRateDrift.coefficient = onePoleCoefficientForAngularCorner (kFlutterRateDriftCornerRadians, sampleRate);
        wowDepth = wow;
        flutterDepth = flutter;
        depthCoefficient = onePoleCoefficientForTime (kDepthGlideSeconds, sampleRate);
    }

    // Once per frame: glides the depths and draws the drifts (flutter rate,
    // wow drift, flutter jitter, in that order).
    void advance (Parts& p, int i, XorShiftRandom& random, float wowSetting, float flutterSetting) noexcept
    {
        using namespace voicing;
        wowDepth += (wowSetting - wowDepth) * depthCoefficient;
        flutterDepth += (flutterSetting - flutterDepth) * depthCoefficient;
        p.wowDepth[i] = wowDepth;
        p.flutterDepth[i] = flutterDepth;
        p.rateDrift[i] = flutterRateDrift.advance (random);
        p.wowDrift[i] = wowDrift.advance (random) * kDriftGain * kWowDriftShare;
        p.flutterJitter[i] = flutterJitter.advance (random) * kDriftGain * kFlutterJitterShare;
    }

    // Once per chunk: moves both read points by the modulation in samples
    // (positive reads older tape) and returns the last frame's modulation.
    float modulate (const Parts& p, int frames, float sampleRate, float wowScaleSamples, float flutterScaleSamples,
                    float floorSamples, double* readPoint, double* oldReadPoint) noexcept
    {
        using namespace voicing;
        // The phase steps first, as independent divisions the compiler can do
        // several at a time; then the phases, which only add.
        float wowStep[kChunkFrames];
        float flutterStep[kChunkFrames];
        for (int i = 0; i < frames; ++i)
        {
            // Wow rate rises with its depth; the flutter rate wanders around its own.
            wowStep[i] = (kWowRatePerDepthHz * p.wowDepth[i] + kWowRateHz) / sampleRate;
            flutterStep[i] = (1.0f + p.rateDrift[i] * kDriftGain * kFlutterRateWander) * kFlutterRateHz / sampleRate;
        }
        float wowSine[kChunkFrames];
        float flutterSine[kChunkFrames];
        for (int i = 0; i < frames; ++i)
        {
            wowPhase += wowStep[i];
            if (wowPhase >= 1.0f)
                wowPhase -= 1.0f;
            flutterPhase += flutterStep[i];
            if (flutterPhase >= 1.0f)
                flutterPhase -= 1.0f;
            wowSine[i] = kTwoPiF * wowPhase;
            flutterSine[i] = kTwoPiF * flutterPhase;
        }
        // Nothing else depends on the sines, so they run back to back.
        for (int i = 0; i < frames; ++i)
        {
            wowSine[i] = std::sin (wowSine[i]);
            flutterSine[i] = std::sin (flutterSine[i]);
        }
        float modulation = 0.0f;
        for (int i = 0; i < frames; ++i)
        {
            const float flutterPower = flutterDepthPower.get (p.flutterDepth[i], [] (float d) { return std::pow (d, kDepthCurve); });
            const float wowPower = wowDepthPower.get (p.wowDepth[i], [] (float d) { return std::pow (d, kDepthCurve); });
            const float wowSignal = kWowSineShare * wowSine[i] + p.wowDrift[i];
            const float flutterSignal = kFlutterSineShare * flutterSine[i] + p.flutterJitter[i];
            modulation = flutterSignal * (flutterPower * flutterScaleSamples) + (wowPower * wowScaleSamples) * wowSignal;
            modulation = std::max (modulation, floorSamples);
            readPoint[i] -= static_cast<double> (modulation);
            oldReadPoint[i] -= static_cast<double> (modulation);
        }
        return modulation;
    }

private:
    float wowPhase = 0.0f;
    float flutterPhase = 0.0f;
    float wowDepth = 0.0f;
    float flutterDepth = 0.0f;
    float depthCoefficient = 0.001f;
    DriftNoise wowDrift;
    DriftNoise flutterJitter;
    DriftNoise flutterRateDrift;
    // Derived values of the depths, recomputed only when they move.
    Memo<float> wowDepthPower;
    Memo<float> flutterDepthPower;
};

} // namespace spoolwane
