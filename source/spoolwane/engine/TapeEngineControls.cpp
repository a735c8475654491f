#include "TapeEngine.h"

#include "OnePole.h"
#include "TapeEngineMath.h"

#include <algorithm>
#include <cmath>

namespace spoolwane
{

using namespace tape_math;

//==============================================================================
// Everything per frame that does not depend on the signal (motor, read
// position, modulation, dropouts, smoothing, noise, crush clock, profile
// crossfade) for `frames` frames, into `controls`.
void TapeEngine::runControls (FrameControls& __restrict__ c, const Settings& s, const BlockValues& b, int frames,
                              float& lastModulation, float& blockPeak) noexcept
{
    struct
    {
        float wowPhase[kChunkFrames];
        float wowDrift[kChunkFrames]; // drift part of the wow signal
        float wowAmount[kChunkFrames]; // depth^1.4 times the wow scale
        float flutterPhase[kChunkFrames];
        float flutterJitter[kChunkFrames];
        float flutterAmount[kChunkFrames];
    } modulationParts;

    // Working copies: the loop calls into the maths library, around which
    // members would otherwise have to be kept in memory.
    float wowPhaseNow = wowPhase;
    float flutterPhaseNow = flutterPhase;
    float wowDepthNow = wowDepth;
    float flutterDepthNow = flutterDepth;
    float buzzPhaseNow = buzzPhase;
    float buzzPulseNow = buzzPulse;
    float driveGainNow = driveGain;
    float biasOffsetNow = biasOffset;
    float widthNow = width;
    float noiseLevelNow = noiseLevel;
    float mixNow = mix;
    float outputGainNow = outputGain;
    float hissLevelNow = hissLevel;
    float hissCoefficientNow = hissCoefficient;
    float buzzLevelNow = buzzLevel;
    float dropoutDepthNow = dropoutDepth;
    float dropoutTargetNow = dropoutTarget;
    float crossfadePositionNow = crossfadePosition;
    double crushPhaseNow = crushPhase;
    double motorSpeedNow = motorSpeed;
    double rampPhaseNow = rampPhase;
    double readPositionNow = readPosition;
    double oldReadPositionNow = oldReadPosition;
    float resyncAmountNow = resyncAmount;

    for (int i = 0; i < frames; ++i)
    {
        // Motor speed.
        if (rampDirection != 0)
        {
            rampPhaseNow += rampStep;
            if (rampPhaseNow >= 1.0)
            {
                motorSpeedNow = rampDirection > 0 ? 1.0 : 0.0;
                rampDirection = 0;
            }
            else
            {
                const double decay = std::exp (-kGlideConstants * rampPhaseNow);
                motorSpeedNow = rampDirection > 0 ? (1.0 - decay) / kGlideSpan : (decay - kGlideFloor) / kGlideSpan;
            }
        }

        // Read position.
        const double nominal = static_cast<double> (writeCount + i - baseDelaySamples);
        if (! runningLatch && motorSpeedNow <= 0.0)
        {
            readPositionNow = nominal;
            resyncAmountNow = 0.0f;
            skipState = 0;
            skipAmount = 0.0f;
        }
        else
        {
            readPositionNow += motorSpeedNow;
            if (resyncAmountNow > 0.0f)
            {
                resyncAmountNow = std::max (resyncAmountNow - resyncStep, 0.0f);
                oldReadPositionNow += motorSpeedNow;
            }
            const double lag = nominal - readPositionNow;
            if (rampDirection == 0 && motorSpeedNow >= 1.0 && resyncAmountNow == 0.0f && lag != 0.0)
            {
                // Back at speed: crossfade the lag of the glide away, or snap a tiny one.
                if (std::fabs (lag) > 0.01)
                {
                    oldReadPositionNow = readPositionNow;
                    resyncAmountNow = 1.0f;
                }
                readPositionNow = nominal;
            }
            else if (lag > largestLagSamples)
            {
                readPositionNow = nominal - largestLagSamples;
            }
        }

        // Motor fade: the tape read and the hiss vanish as the tape slows.
        const float f = limit (static_cast<float> (motorSpeedNow / 0.3), 0.0f, 1.0f);
        const float motorFade = f * f * (3.0f - 2.0f * f);

        // Wow and flutter depths glide slowly so a knob turn does not bend the pitch.
        wowDepthNow += (s.wow - wowDepthNow) * depthCoefficient;
        flutterDepthNow += (s.flutter - flutterDepthNow) * depthCoefficient;

        // Wow rate rises with its depth.
        wowPhaseNow += (0.45f * wowDepthNow + 0.45f) / sampleRate;
        if (wowPhaseNow >= 1.0f)
            wowPhaseNow -= 1.0f;

        // Flutter rate wanders a little around its nominal frequency.
        const float rateDrift = flutterRateDrift.advance (random);
        flutterPhaseNow += (1.0f + rateDrift * 1.6f * 0.08f) * 7.1f / sampleRate;
        if (flutterPhaseNow >= 1.0f)
            flutterPhaseNow -= 1.0f;

        // Wow drift and flutter jitter; the sines follow after the loop.
        const float wowDriftValue = wowDrift.advance (random);
        modulationParts.wowPhase[i] = wowPhaseNow;
        modulationParts.wowDrift[i] = wowDriftValue * 1.6f * 0.45f;
        const float jitterValue = flutterJitter.advance (random);
        modulationParts.flutterPhase[i] = flutterPhaseNow;
        modulationParts.flutterJitter[i] = jitterValue * 1.6f * 0.9f;

        // Modulation depths in samples; combined with the sines below.
        const float flutterPower = flutterDepthPower.get (flutterDepthNow, [] (float d) { return std::pow (d, 1.4f); });
        const float wowPower = wowDepthPower.get (wowDepthNow, [] (float d) { return std::pow (d, 1.4f); });
        modulationParts.flutterAmount[i] = flutterPower * b.flutterScaleSamples;
        modulationParts.wowAmount[i] = wowPower * b.wowScaleSamples;
        c.readPoint[i] = readPositionNow;
        c.oldReadPoint[i] = oldReadPositionNow;
        c.resyncAmount[i] = resyncAmountNow;
        c.motorFade[i] = motorFade;

        // Dropout trigger.
        if (b.dropoutChance > 0.0f)
        {
            const float d = b.dropoutAmount;
            if (b.dropoutChance > random.nextUnipolar() && runningLatch)
            {
                ++dropoutTriggerCount;
                const float depth = (0.6f * random.nextUnipolar() + 0.4f) * (0.65f * d + 0.25f);
                dropoutTargetNow = std::max (dropoutTargetNow, depth);
                const auto length = static_cast<std::int32_t> (
                    (random.nextUnipolar() * (0.2f * d + 0.06f) + 0.025f) * sampleRate);
                dropoutRemaining = std::max (dropoutRemaining, length);
                rightDropoutScale = 0.3f * random.nextUnipolar() + 0.85f;
                if (skipState == 0 && 0.5f * d + 0.25f > random.nextUnipolar())
                {
                    skipOffsetSamples = (0.004f * random.nextUnipolar() + 0.001f) * sampleRate;
                    skipHold = static_cast<std::int32_t> ((0.032f * random.nextUnipolar() + 0.008f) * sampleRate);
                    skipState = 1;
                }
            }
        }

        // Dropout countdown.
        if (dropoutRemaining > 0)
        {
            --dropoutRemaining;
            if (dropoutRemaining == 0)
                dropoutTargetNow = 0.0f;
        }

        // Dropout depth: fast attack, slow release.
        dropoutDepthNow += (dropoutTargetNow - dropoutDepthNow)
                      * (dropoutTargetNow > dropoutDepthNow ? dropoutAttack : dropoutRelease);
        blockPeak = std::max (blockPeak, dropoutDepthNow);

        // Skip.
        if (skipState == 1)
        {
            skipAmount += skipStep;
            if (skipAmount >= 1.0f)
            {
                skipAmount = 1.0f;
                skipState = 2;
            }
        }
        else if (skipState == 2)
        {
            if (--skipHold <= 0)
                skipState = 3;
        }
        else if (skipState == 3)
        {
            skipAmount -= skipStep;
            if (skipAmount <= 0.0f)
            {
                skipAmount = 0.0f;
                skipState = 0;
            }
        }

        c.skipAmount[i] = skipAmount;
        c.skipOffset[i] = skipOffsetSamples;

        // Control smoothing.
        const float S = controlCoefficient;
        driveGainNow += (b.driveTarget - driveGainNow) * S;
        biasOffsetNow += (b.biasTarget - biasOffsetNow) * S;
        widthNow += (s.width - widthNow) * S;
        noiseLevelNow += (b.noiseTarget - noiseLevelNow) * S;
        mixNow += (s.mix - mixNow) * S;
        outputGainNow += (s.outputGain - outputGainNow) * S;
        hissLevelNow += (b.hissLevelTarget - hissLevelNow) * S;
        hissCoefficientNow += (b.hissCoefficientTarget - hissCoefficientNow) * S;
        buzzLevelNow += (b.buzzLevelTarget - buzzLevelNow) * S;

        // Saturator make-up keeps the level roughly constant across drive.
        const float makeup = makeupForDrive.get (driveGainNow, [] (float g) { return 1.0f / std::sqrt (g * std::tanh (g)); });
        c.driveGain[i] = driveGainNow;
        c.makeup[i] = makeup;
        c.bias[i] = biasOffsetNow;
        c.tanhBias[i] = tanhOfBias.get (biasOffsetNow, [] (float o) { return std::tanh (static_cast<double> (o)); });

        // Buzz: decaying spikes at the NTSC field rate.
        buzzPhaseNow += 59.94f / sampleRate;
        if (buzzPhaseNow >= 1.0f)
        {
            buzzPhaseNow -= 1.0f;
            buzzPulseNow = 1.0f;
        }
        buzzPulseNow *= buzzDecay;

        // Hiss: signal-independent, so its filter runs here with the draws.
        const float buzz = buzzLevelNow * 0.6f * buzzPulseNow;
        for (int ch = 0; ch < 2; ++ch)
        {
            const float white = random.nextBipolar();
            noiseState[(std::size_t) ch] += (white - noiseState[(std::size_t) ch]) * hissCoefficientNow;
            c.hiss[ch][i] = (buzz + noiseState[(std::size_t) ch] * hissLevelNow) * noiseLevelNow * motorFade;
        }

        // Dropout amounts per channel, the right one scaled.
        for (int ch = 0; ch < 2; ++ch)
        {
            const float dj = std::min (dropoutDepthNow * (ch == 0 ? 1.0f : rightDropoutScale), 1.0f);
            c.dullAmount[ch][i] = std::min (1.4f * dj, 1.0f);
            c.duckGain[ch][i] = 1.0f - dj;
        }

        // Crush clock.
        c.crushTakesSample[i] = false;
        if (b.crushAmount > 0.0f)
        {
            crushPhaseNow += b.crushStep;
            if (crushPhaseNow >= 1.0)
            {
                crushPhaseNow -= std::floor (crushPhaseNow);
                c.crushTakesSample[i] = true;
            }
        }

        // Profile crossfade (the write count advances in the audio pass).
        c.activeSlot[i] = static_cast<std::int8_t> (activeSlot);
        c.crossfading[i] = crossfading;
        c.crossfadePosition[i] = crossfadePositionNow;
        if (crossfading)
        {
            crossfadePositionNow += crossfadeStep;
            if (crossfadePositionNow >= 1.0f)
            {
                crossfading = false;
                activeSlot = 1 - activeSlot;
            }
        }

        c.width[i] = widthNow;
        c.mix[i] = mixNow;
        c.outputGain[i] = outputGainNow;
    }
    wowPhase = wowPhaseNow;
    flutterPhase = flutterPhaseNow;
    wowDepth = wowDepthNow;
    flutterDepth = flutterDepthNow;
    buzzPhase = buzzPhaseNow;
    buzzPulse = buzzPulseNow;
    driveGain = driveGainNow;
    biasOffset = biasOffsetNow;
    width = widthNow;
    noiseLevel = noiseLevelNow;
    mix = mixNow;
    outputGain = outputGainNow;
    hissLevel = hissLevelNow;
    hissCoefficient = hissCoefficientNow;
    buzzLevel = buzzLevelNow;
    dropoutDepth = dropoutDepthNow;
    dropoutTarget = dropoutTargetNow;
    crossfadePosition = crossfadePositionNow;
    crushPhase = crushPhaseNow;
    motorSpeed = motorSpeedNow;
    rampPhase = rampPhaseNow;
    readPosition = readPositionNow;
    oldReadPosition = oldReadPositionNow;
    resyncAmount = resyncAmountNow;

    // The modulation finished for the chunk: nothing in the loop above depends on
    // the sines, so they run here back to back.
    float wowSine[kChunkFrames];
    float flutterSine[kChunkFrames];
    for (int i = 0; i < frames; ++i)
    {
        wowSine[i] = std::sin (kTwoPiF * modulationParts.wowPhase[i]);
        flutterSine[i] = std::sin (kTwoPiF * modulationParts.flutterPhase[i]);
    }
    for (int i = 0; i < frames; ++i)
    {
        const float wowSignal = 0.72f * wowSine[i] + modulationParts.wowDrift[i];
        const float flutterSignal = 0.45f * flutterSine[i] + modulationParts.flutterJitter[i];
        // Positive modulation reads older tape.
        float modulation = flutterSignal * modulationParts.flutterAmount[i] + modulationParts.wowAmount[i] * wowSignal;
        modulation = std::max (modulation, b.modulationFloorSamples);
        c.readPoint[i] -= static_cast<double> (modulation);
        c.oldReadPoint[i] -= static_cast<double> (modulation);
        lastModulation = modulation;
    }
}

} // namespace spoolwane
