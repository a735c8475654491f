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
    // The parts of one chunk's modulation, gathered per frame and combined with
    // the sines once the chunk's draws are done.
    struct Parts
    {
        float wowPhase[kChunkFrames];
        float wowDrift[kChunkFrames]; // drift part of the wow signal
        float wowAmount[kChunkFrames]; // depth^1.4 times the wow scale
        float flutterPhase[kChunkFrames];
        float flutterJitter[kChunkFrames];
        float flutterAmount[kChunkFrames];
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

    // Once per frame: glides the depths, moves the phases and draws the drifts
    // (flutter rate, wow drift, flutter jitter, in that order).
    void advance (Parts& p, int i, XorShiftRandom& random, float wowSetting, float flutterSetting, float sampleRate,
                  float wowScaleSamples, float flutterScaleSamples) noexcept
    {
        using namespace voicing;
        wowDepth += (wowSetting - wowDepth) * depthCoefficient;
        flutterDepth += (flutterSetting - flutterDepth) * depthCoefficient;

        wowPhase += (kWowRatePerDepthHz * wowDepth + kWowRateHz) / sampleRate;
        if (wowPhase >= 1.0f)
            wowPhase -= 1.0f;

        const float rateDrift = flutterRateDrift.advance (random);
        flutterPhase += (1.0f + rateDrift * kDriftGain * kFlutterRateWander) * kFlutterRateHz / sampleRate;
        if (flutterPhase >= 1.0f)
            flutterPhase -= 1.0f;

        const float wowDriftValue = wowDrift.advance (random);
        p.wowPhase[i] = wowPhase;
        p.wowDrift[i] = wowDriftValue * kDriftGain * kWowDriftShare;
        const float jitterValue = flutterJitter.advance (random);
        p.flutterPhase[i] = flutterPhase;
        p.flutterJitter[i] = jitterValue * kDriftGain * kFlutterJitterShare;

        const float flutterPower = flutterDepthPower.get (flutterDepth, [] (float d) { return std::pow (d, kDepthCurve); });
        const float wowPower = wowDepthPower.get (wowDepth, [] (float d) { return std::pow (d, kDepthCurve); });
        p.flutterAmount[i] = flutterPower * flutterScaleSamples;
        p.wowAmount[i] = wowPower * wowScaleSamples;
    }

    // Once per chunk: moves both read points by the modulation in samples
    // (positive reads older tape) and returns the last frame's modulation.
    static float modulate (const Parts& p, int frames, float floorSamples, double* readPoint, double* oldReadPoint) noexcept
    {
        using namespace voicing;
        // Nothing else depends on the sines, so they run back to back.
        float wowSine[kChunkFrames];
        float flutterSine[kChunkFrames];
        for (int i = 0; i < frames; ++i)
        {
            wowSine[i] = std::sin (kTwoPiF * p.wowPhase[i]);
            flutterSine[i] = std::sin (kTwoPiF * p.flutterPhase[i]);
        }
        float modulation = 0.0f;
        for (int i = 0; i < frames; ++i)
        {
            const float wowSignal = kWowSineShare * wowSine[i] + p.wowDrift[i];
            const float flutterSignal = kFlutterSineShare * flutterSine[i] + p.flutterJitter[i];
            modulation = flutterSignal * p.flutterAmount[i] + p.wowAmount[i] * wowSignal;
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
