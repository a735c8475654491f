#include "TapeEngine.h"

#include "OnePole.h"
#include "SampleGuard.h"
#include "StereoBiquad.h"
#include "TapeRead.h"

#include <algorithm>
#include <cmath>

namespace spoolwane
{

namespace
{
// Motor glide: an exponential with this many time constants over the glide
// time, so it starts quickly and settles gently.
constexpr double kGlideConstants = 2.4;
const double kGlideFloor = std::exp (-kGlideConstants); // e^-2.4
const double kGlideSpan = 1.0 - kGlideFloor;

constexpr double kLn2 = 0.69314718055994530942;

constexpr float kMinSampleRateHz = 1000.0f;
constexpr float kMaxSampleRateHz = 768000.0f;

// Emphasis pair around the saturator: treble is pushed into the tape and taken
// back afterwards, so distortion products land mostly in the highs.
const EqBand kPreEmphasisBand { HighShelf, 3000.0f, 0.71f, 5.0f };
const EqBand kDeEmphasisBand { HighShelf, 3000.0f, 0.71f, -5.0f };

float limit (float v, float lo, float hi) noexcept { return std::min (std::max (v, lo), hi); }

// logcosh(x + b) - x * tanh(b): the antiderivative of the biased tanh.
double saturatorAntiderivative (double x, double bias, double tanhBias) noexcept
{
    const double w = std::fabs (x + bias);
    return w + std::log1p (std::exp (-2.0 * w)) - kLn2 - x * tanhBias;
}
} // namespace

//==============================================================================
TapeEngine::Settings TapeEngine::sanitiseSettings (const Settings& raw) noexcept
{
    // Non-finite values keep the last finite one; finite values are limited to
    // the parameters' ranges, which normal values never leave.
    const auto take = [] (float value, float& lastGood, float lo, float hi) {
        if (std::isfinite (value))
            lastGood = limit (value, lo, hi);
        return lastGood;
    };

    Settings s;
    s.wow = take (raw.wow, lastGoodSettings.wow, 0.0f, 1.0f);
    s.flutter = take (raw.flutter, lastGoodSettings.flutter, 0.0f, 1.0f);
    s.dropout = take (raw.dropout, lastGoodSettings.dropout, 0.0f, 1.0f);
    s.drive = take (raw.drive, lastGoodSettings.drive, 0.0f, 1.0f);
    s.bias = take (raw.bias, lastGoodSettings.bias, 0.0f, 1.0f);
    s.crush = take (raw.crush, lastGoodSettings.crush, 0.0f, 1.0f);
    s.width = take (raw.width, lastGoodSettings.width, 0.0f, 1.0f);
    s.noise = take (raw.noise, lastGoodSettings.noise, 0.0f, 1.0f);
    s.mix = take (raw.mix, lastGoodSettings.mix, 0.0f, 1.0f);
    s.outputGain = take (raw.outputGain, lastGoodSettings.outputGain, 0.0f, 16.0f);
    s.time = take (raw.time, lastGoodSettings.time, 0.0f, 60.0f);
    s.profile = raw.profile;
    s.running = raw.running;
    return s;
}

//==============================================================================
void TapeEngine::prepare (double sampleRateHz, const Settings& rawSettings)
{
    // 1. Snapshot.
    lastGoodSettings = Settings {};
    const Settings s = sanitiseSettings (rawSettings);

    // 2. Rate. Everything below derives from the stored float rate.
    const double requestedRate = std::isfinite (sampleRateHz) ? sampleRateHz : 44100.0;
    sampleRate = limit (static_cast<float> (requestedRate), kMinSampleRateHz, kMaxSampleRateHz);
    const double rate = sampleRate;
    baseDelaySamples = static_cast<std::int32_t> (std::lround (0.008 * rate));

    // 3. Tape lines: 8.5 s covers the longest glide lag with room to spare.
    const auto minTapeLength = static_cast<std::int64_t> (std::trunc (8.5 * rate));
    std::int64_t tapeLength = 1;
    while (tapeLength < minTapeLength)
        tapeLength <<= 1;
    for (auto& line : tapeLines)
        line.assign (static_cast<std::size_t> (tapeLength), 0.0f);
    tapeMask = tapeLength - 1;
    largestLagSamples = static_cast<double> (tapeLength) - baseDelaySamples - 0.05 * rate;

    // 4. Dry lines: the base delay plus a little headroom.
    std::uint32_t dryLength = 1;
    while (dryLength < static_cast<std::uint32_t> (baseDelaySamples + 12))
        dryLength <<= 1;
    for (auto& line : dryLines)
        line.assign (dryLength, 0.0f);
    dryMask = dryLength - 1;
    dryWriteIndex = {};

    // 5.
    writeCount = 0;

    // 6. All eight machine EQs, so switching never designs on the audio thread.
    for (std::size_t p = 0; p < kMachineProfiles.size(); ++p)
    {
        const auto& profile = kMachineProfiles[p];
        auto& set = preparedSets[p];
        set.sectionCount = std::clamp (profile.bandCount, 0, 6);
        for (int j = 0; j < 6; ++j)
            set.sections[(std::size_t) j] = j < set.sectionCount ? designBiquad (profile.bands[(std::size_t) j], rate)
                                                                 : BiquadCoeffs {};
        set.gain = std::pow (10.0f, profile.outputGainDb / 20.0f);
        hissCoefficients[p] = onePoleCoefficientForCorner (profile.hissCutoff, 0.45f, sampleRate);
    }

    // 7.
    activeSlot = 0;
    currentProfile = clampProfileIndex (s.profile);
    eqSlots[0].set = preparedSets[(std::size_t) currentProfile];
    for (auto& slot : eqSlots)
        slot.memory = {};
    crossfading = false;
    crossfadePosition = 0.0f;
    crossfadeStep = 1.0f / (0.05f * sampleRate);

    // 8.
    preEmphasis = designBiquad (kPreEmphasisBand, rate);
    deEmphasis = designBiquad (kDeEmphasisBand, rate);
    preEmphasisMemory = {};
    deEmphasisMemory = {};

    // 9.
    dcState = {};
    const float dcCoeff = onePoleCoefficientForCorner (8.0f, 0.49f, sampleRate);
    dcCoefficient = { dcCoeff, dcCoeff };
    muffleState = {};
    const float muffleCoeff = onePoleCoefficientForCorner (2200.0f, 0.49f, sampleRate);
    muffleCoefficient = { { { muffleCoeff, muffleCoeff }, { muffleCoeff, muffleCoeff } } };
    noiseState = {};
    previousDriven = {};
    previousAntiderivativeValid = {};
    crushPhase = 0.0;
    crushHeld = {};

    // 10. One sample before the nominal read point: the first frame's advance
    // lands exactly on it.
    runningLatch = s.running;
    motorSpeed = runningLatch ? 1.0 : 0.0;
    rampPhase = 0.0;
    readPosition = -static_cast<double> (baseDelaySamples) - 1.0;
    oldReadPosition = 0.0;
    rampDirection = 0;
    resyncAmount = 0.0f;
    resyncStep = 1.0f / (0.04f * sampleRate);
    wowPhase = 0.0f;
    flutterPhase = 0.0f;

    // 11. Targets, stages and phases of the drifts carry on.
    wowDrift.phaseStep = 0.25 / rate;
    wowDrift.coefficient = onePoleCoefficientForAngularCorner (1.2566371f, sampleRate);
    flutterJitter.phaseStep = 12.0 / rate;
    flutterJitter.coefficient = onePoleCoefficientForAngularCorner (60.31858f, sampleRate);
    flutterRateDrift.phaseStep = 0.7 / rate;
    flutterRateDrift.coefficient = onePoleCoefficientForAngularCorner (3.5185838f, sampleRate);

    // 12.
    wowDepth = s.wow;
    flutterDepth = s.flutter;
    depthCoefficient = onePoleCoefficientForTime (0.15f, sampleRate);
    controlCoefficient = onePoleCoefficientForTime (0.03f, sampleRate);
    const BlockValues targets = computeBlockValues (s);
    driveGain = targets.driveTarget;
    biasOffset = targets.biasTarget;
    width = s.width;
    noiseLevel = targets.noiseTarget;
    mix = s.mix;
    outputGain = s.outputGain;
    hissLevel = targets.hissLevelTarget;
    hissCoefficient = targets.hissCoefficientTarget;
    buzzLevel = targets.buzzLevelTarget;

    dropoutDepth = 0.0f;
    dropoutTarget = 0.0f;
    dropoutRemaining = 0;
    dropoutAttack = onePoleCoefficientForTime (0.004f, sampleRate);
    dropoutRelease = onePoleCoefficientForTime (0.03f, sampleRate);
    dropoutTriggerCount = 0;

    skipState = 0;
    skipHold = 0;
    skipAmount = 0.0f;
    skipOffsetSamples = 0.0f;
    skipStep = 1.0f / (0.0008f * sampleRate);

    buzzPhase = 0.0f;
    buzzPulse = 0.0f;
    buzzDecay = std::exp (-1.0f / (0.0006f * sampleRate));

    // 13.
    publishedSpeed.exchange (runningLatch ? 1.0f : 0.0f);
}

//==============================================================================
TapeEngine::BlockValues TapeEngine::computeBlockValues (const Settings& s) const noexcept
{
    BlockValues b;
    b.driveTarget = 0.6f * std::pow (10.0f, 27.0f * s.drive / 20.0f);
    b.biasTarget = 0.45f * s.bias;
    b.noiseTarget = 0.08f * (s.noise * s.noise);

    const auto& profile = kMachineProfiles[(std::size_t) currentProfile];
    b.hissLevelTarget = profile.hissLevel;
    b.hissCoefficientTarget = hissCoefficients[(std::size_t) currentProfile];
    b.buzzLevelTarget = profile.buzzLevel;

    const float d = limit (s.dropout, 0.0f, 1.0f);
    b.dropoutAmount = d;
    b.dropoutChance = d > 0.001f ? (4.5f * (d * d) + 0.15f) / sampleRate : 0.0f;

    const float q = limit (s.crush, 0.0f, 1.0f);
    b.crushAmount = q;
    b.crushLevels = std::pow (2.0f, 16.0f - 12.0f * q);
    const double qd = q;
    b.crushStep = 48000.0 / (15.0 * (qd * qd) + 1.0) / static_cast<double> (sampleRate);

    b.wowScaleSamples = 0.0042f * sampleRate;
    b.flutterScaleSamples = 0.00045f * sampleRate;
    b.modulationFloorSamples = -static_cast<float> (baseDelaySamples - 3);
    return b;
}

void TapeEngine::startProfileSwitch (std::int32_t newProfile) noexcept
{
    auto& active = eqSlots[(std::size_t) activeSlot];
    auto& idle = eqSlots[(std::size_t) (1 - activeSlot)];
    idle.set = preparedSets[(std::size_t) newProfile];
    // The new cascade starts from the old one's state, so it does not ring up from zero.
    idle.memory = active.memory;
    currentProfile = newProfile;
    crossfading = true;
    crossfadePosition = 0.0f;
}

void TapeEngine::publish (bool hadFrames, float lastModulation, float blockPeak) noexcept
{
    publishedSpeed.store (static_cast<float> (motorSpeed), std::memory_order_relaxed);
    const float pitchUnitSamples = 0.00045f * sampleRate + 0.0042f * sampleRate;
    publishedPitch.store (hadFrames ? lastModulation / pitchUnitSamples : 0.0f, std::memory_order_relaxed);
    publishedDropout.store (hadFrames ? blockPeak : 0.0f, std::memory_order_relaxed);
    blockCounter.fetch_add (1);
}

//==============================================================================
// Frame steps 1 to 10 and 12 for `frames` frames, into `controls`.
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
        // 1. Motor speed.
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

        // 2. Read position.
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

        // 3. Motor fade: the tape read and the hiss vanish as the tape slows.
        const float f = limit (static_cast<float> (motorSpeedNow / 0.3), 0.0f, 1.0f);
        const float motorFade = f * f * (3.0f - 2.0f * f);

        // 4.
        wowDepthNow += (s.wow - wowDepthNow) * depthCoefficient;
        flutterDepthNow += (s.flutter - flutterDepthNow) * depthCoefficient;

        // 5.
        wowPhaseNow += (0.45f * wowDepthNow + 0.45f) / sampleRate;
        if (wowPhaseNow >= 1.0f)
            wowPhaseNow -= 1.0f;

        // 6.
        const float rateDrift = flutterRateDrift.advance (random);
        flutterPhaseNow += (1.0f + rateDrift * 1.6f * 0.08f) * 7.1f / sampleRate;
        if (flutterPhaseNow >= 1.0f)
            flutterPhaseNow -= 1.0f;

        // 7. and 8. (the sines follow after the loop, see below)
        const float wowDriftValue = wowDrift.advance (random);
        modulationParts.wowPhase[i] = wowPhaseNow;
        modulationParts.wowDrift[i] = wowDriftValue * 1.6f * 0.45f;
        const float jitterValue = flutterJitter.advance (random);
        modulationParts.flutterPhase[i] = flutterPhaseNow;
        modulationParts.flutterJitter[i] = jitterValue * 1.6f * 0.9f;

        // 9. (also completed below)
        const float flutterPower = flutterDepthPower.get (flutterDepthNow, [] (float d) { return std::pow (d, 1.4f); });
        const float wowPower = wowDepthPower.get (wowDepthNow, [] (float d) { return std::pow (d, 1.4f); });
        modulationParts.flutterAmount[i] = flutterPower * b.flutterScaleSamples;
        modulationParts.wowAmount[i] = wowPower * b.wowScaleSamples;
        c.readPoint[i] = readPositionNow;
        c.oldReadPoint[i] = oldReadPositionNow;
        c.resyncAmount[i] = resyncAmountNow;
        c.motorFade[i] = motorFade;

        // 10.1 Dropout trigger.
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

        // 10.2 Countdown.
        if (dropoutRemaining > 0)
        {
            --dropoutRemaining;
            if (dropoutRemaining == 0)
                dropoutTargetNow = 0.0f;
        }

        // 10.3 Depth.
        dropoutDepthNow += (dropoutTargetNow - dropoutDepthNow)
                      * (dropoutTargetNow > dropoutDepthNow ? dropoutAttack : dropoutRelease);
        blockPeak = std::max (blockPeak, dropoutDepthNow);

        // 10.4 Skip.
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

        // 10.5 Control smoothing.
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

        // 10.6 Saturator make-up keeps the level roughly constant across drive.
        const float makeup = makeupForDrive.get (driveGainNow, [] (float g) { return 1.0f / std::sqrt (g * std::tanh (g)); });
        c.driveGain[i] = driveGainNow;
        c.makeup[i] = makeup;
        c.bias[i] = biasOffsetNow;
        c.tanhBias[i] = tanhOfBias.get (biasOffsetNow, [] (float o) { return std::tanh (static_cast<double> (o)); });

        // 10.7 Buzz: decaying spikes at the NTSC field rate.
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

        // 10.8 Crush clock.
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

        // 12. (the write count advances in the audio pass) Profile crossfade.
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

    // Steps 7 to 9 finished for the chunk: nothing in the loop above depends on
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

//==============================================================================
// Frame steps 11 to 13 for `frames` frames, from `controls`. Each stage runs
// over the whole chunk for both channels before the next: the stages' own
// recursions are short, so consecutive frames (and the two channels) overlap
// in the pipeline instead of waiting on one long chain per frame.
void TapeEngine::runAudio (const FrameControls& __restrict__ c, float* left, float* right, int frames,
                           const BlockValues& b) noexcept
{
    float* const io[2] = { left, right };
    float v[2][kChunkFrames];
    float dry[2][kChunkFrames];

    // Record, play back (with the skip and re-sync taps) and keep the dry input.
    for (int ch = 0; ch < 2; ++ch)
    {
        float* const line = tapeLines[(std::size_t) ch].data();
        float* const dryLine = dryLines[(std::size_t) ch].data();
        std::uint32_t writeIndex = dryWriteIndex[(std::size_t) ch];
        for (int i = 0; i < frames; ++i)
        {
            const float x = sanitiseInput (io[ch][i]);
            line[(writeCount + i) & tapeMask] = x;
            dryLine[writeIndex] = x;
            writeIndex = (writeIndex + 1) & dryMask;
            dry[ch][i] = dryLine[(writeIndex - (std::uint32_t) baseDelaySamples - 1u) & dryMask];

            const float skip = c.skipAmount[i];
            const double readPoint = c.readPoint[i];
            float y = readTape (line, tapeMask, readPoint);
            if (skip > 0.0f)
                y += (readTape (line, tapeMask, readPoint - static_cast<double> (c.skipOffset[i])) - y) * skip;
            if (c.resyncAmount[i] > 0.0f)
            {
                const double oldReadPoint = c.oldReadPoint[i];
                float z = readTape (line, tapeMask, oldReadPoint);
                if (skip > 0.0f)
                    z += (readTape (line, tapeMask, oldReadPoint - static_cast<double> (c.skipOffset[i])) - z) * skip;
                y += (z - y) * c.resyncAmount[i];
            }
            v[ch][i] = y * c.motorFade[i];
        }
        dryWriteIndex[(std::size_t) ch] = writeIndex;
    }

    // Pre-emphasis and drive.
    double driven[2][kChunkFrames];
    {
        const StereoBiquadCoeffs coeffs (preEmphasis);
        StereoBiquadMemory memory;
        memory.load (preEmphasisMemory[0], preEmphasisMemory[1]);
        for (int i = 0; i < frames; ++i)
        {
            const StereoDouble y = runStereoBiquad (coeffs, memory, makeStereo (v[0][i], v[1][i]));
            driven[0][i] = static_cast<float> (leftOf (y)) * c.driveGain[i];
            driven[1][i] = static_cast<float> (rightOf (y)) * c.driveGain[i];
        }
        memory.store (preEmphasisMemory[0], preEmphasisMemory[1]);
    }

    // Biased tanh with first-order antiderivative anti-aliasing. The
    // antiderivative F is a pure function of the input and the bias, so F at the
    // previous input is the value computed a frame earlier while the bias holds.
    // The costly exponentials and logarithms run as batches over the chunk,
    // where the calls are independent of each other, and only for the inputs
    // whose F the divided difference will use.
    double saturated[2][kChunkFrames];
    for (int ch = 0; ch < 2; ++ch)
    {
        const double* const x = driven[ch];
        const double carriedInput = previousDriven[(std::size_t) ch];

        bool divided[kChunkFrames];
        for (int i = 0; i < frames; ++i)
            divided[i] = std::fabs (x[i] - (i > 0 ? x[i - 1] : carriedInput)) > 1.0e-5;

        double magnitude[kChunkFrames];
        double antiderivative[kChunkFrames];
        bool needed[kChunkFrames];
        for (int i = 0; i < frames; ++i)
        {
            needed[i] = divided[i] || (i + 1 < frames && divided[i + 1]);
            magnitude[i] = std::fabs (x[i] + c.bias[i]);
        }
        for (int i = 0; i < frames; ++i)
            antiderivative[i] = needed[i] ? std::exp (-2.0 * magnitude[i]) : 0.0;
        for (int i = 0; i < frames; ++i)
            antiderivative[i] = needed[i] ? std::log1p (antiderivative[i]) : 0.0;
        for (int i = 0; i < frames; ++i)
            antiderivative[i] = magnitude[i] + antiderivative[i] - kLn2 - x[i] * c.tanhBias[i];

        bool carriedValid = previousAntiderivativeValid[(std::size_t) ch] && c.bias[0] == antiderivativeBias;
        double carriedF = previousAntiderivative[(std::size_t) ch];
        for (int i = 0; i < frames; ++i)
        {
            const double bias = c.bias[i];
            const double tanhBias = c.tanhBias[i];
            const double previous = i > 0 ? x[i - 1] : carriedInput;
            if (divided[i])
            {
                double fp;
                if (i > 0 && needed[i - 1] && bias == c.bias[i - 1])
                    fp = antiderivative[i - 1];
                else if (i == 0 && carriedValid)
                    fp = carriedF;
                else
                    fp = saturatorAntiderivative (previous, bias, tanhBias);
                saturated[ch][i] = (antiderivative[i] - fp) / (x[i] - previous);
            }
            else
            {
                saturated[ch][i] = std::tanh ((x[i] + previous) / 2.0 + bias) - tanhBias;
            }
        }

        previousDriven[(std::size_t) ch] = x[frames - 1];
        previousAntiderivative[(std::size_t) ch] = antiderivative[frames - 1];
        previousAntiderivativeValid[(std::size_t) ch] = needed[frames - 1] || divided[frames - 1];
    }
    antiderivativeBias = c.bias[frames - 1];

    // Make-up, de-emphasis, DC blocker (bias makes the saturator asymmetric),
    // then hiss and buzz.
    {
        const StereoBiquadCoeffs coeffs (deEmphasis);
        StereoBiquadMemory memory;
        memory.load (deEmphasisMemory[0], deEmphasisMemory[1]);
        float stateL = dcState[0], stateR = dcState[1];
        const float coefficientL = dcCoefficient[0], coefficientR = dcCoefficient[1];
        for (int i = 0; i < frames; ++i)
        {
            const float inL = static_cast<float> (saturated[0][i]) * c.makeup[i];
            const float inR = static_cast<float> (saturated[1][i]) * c.makeup[i];
            const StereoDouble y = runStereoBiquad (coeffs, memory, makeStereo (inL, inR));
            const auto wL = static_cast<float> (leftOf (y));
            const auto wR = static_cast<float> (rightOf (y));
            stateL += (wL - stateL) * coefficientL;
            stateR += (wR - stateR) * coefficientR;
            v[0][i] = (wL - stateL) + c.hiss[0][i];
            v[1][i] = (wR - stateR) + c.hiss[1][i];
        }
        memory.store (deEmphasisMemory[0], deEmphasisMemory[1]);
        dcState = { stateL, stateR };
    }

    // Machine EQ. A slot runs on the frames where it is active or fading in;
    // while a profile crossfade runs both do, on the same input.
    float slotOut[2][2][kChunkFrames];
    for (int slotIndex = 0; slotIndex < 2; ++slotIndex)
    {
        bool runs[kChunkFrames];
        bool any = false;
        for (int i = 0; i < frames; ++i)
        {
            runs[i] = c.activeSlot[i] == slotIndex || c.crossfading[i];
            any = any || runs[i];
        }
        if (! any)
            continue;

        auto& slot = eqSlots[(std::size_t) slotIndex];
        const int sections = slot.set.sectionCount;
        StereoBiquadCoeffs coeffs[6];
        StereoBiquadMemory memory[6];
        for (int j = 0; j < sections; ++j)
        {
            coeffs[j].set (slot.set.sections[(std::size_t) j]);
            memory[j].load (slot.memory[0][(std::size_t) j], slot.memory[1][(std::size_t) j]);
        }
        const float gain = slot.set.gain;
        for (int i = 0; i < frames; ++i)
        {
            if (! runs[i])
                continue;
            // Each section's input is rounded to float.
            StereoDouble x = makeStereo (v[0][i], v[1][i]);
            for (int j = 0; j < sections; ++j)
                x = roundToFloat (runStereoBiquad (coeffs[j], memory[j], x));
            slotOut[slotIndex][0][i] = static_cast<float> (leftOf (x)) * gain;
            slotOut[slotIndex][1][i] = static_cast<float> (rightOf (x)) * gain;
        }
        for (int j = 0; j < sections; ++j)
            memory[j].store (slot.memory[0][(std::size_t) j], slot.memory[1][(std::size_t) j]);
    }

    // Crossfade, dropout (dull and duck), crusher, then the output stage.
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& lp = muffleState[(std::size_t) ch];
        float lp0 = lp[0], lp1 = lp[1];
        const float k0 = muffleCoefficient[(std::size_t) ch][0];
        const float k1 = muffleCoefficient[(std::size_t) ch][1];
        for (int i = 0; i < frames; ++i)
        {
            const int active = c.activeSlot[i];
            float w = slotOut[active][ch][i];
            if (c.crossfading[i])
                w = w + (slotOut[1 - active][ch][i] - w) * c.crossfadePosition[i];

            lp0 += (w - lp0) * k0;
            lp1 += (lp0 - lp1) * k1;
            w = (w + c.dullAmount[ch][i] * (lp1 - w)) * c.duckGain[ch][i];

            if (b.crushAmount > 0.0f)
            {
                if (c.crushTakesSample[i])
                    crushHeld[(std::size_t) ch] = std::round (w * b.crushLevels) / b.crushLevels;
                w = crushHeld[(std::size_t) ch];
            }
            v[ch][i] = w;
        }
        lp[0] = lp0;
        lp[1] = lp1;
    }

    for (int i = 0; i < frames; ++i)
    {
        // The dry path is never narrowed.
        const float mid = 0.5f * (v[0][i] + v[1][i]);
        const float side = 0.5f * (v[0][i] - v[1][i]) * c.width[i];
        left[i] = ((mid + side - dry[0][i]) * c.mix[i] + dry[0][i]) * c.outputGain[i];
        right[i] = ((mid - side - dry[1][i]) * c.mix[i] + dry[1][i]) * c.outputGain[i];
    }
    writeCount += frames;
}

//==============================================================================
void TapeEngine::process (float* left, float* right, int numSamples, const Settings& rawSettings) noexcept
{
    if (tapeLines[0].empty()) // not prepared: nothing to play back from
    {
        publish (false, 0.0f, 0.0f);
        return;
    }

    const Settings s = sanitiseSettings (rawSettings);

    // Block start 1: motor latch. The new glide starts at the point of its curve
    // that has the current speed, so a reversal continues without a jump.
    if (s.running != runningLatch)
    {
        runningLatch = s.running;
        if (runningLatch && motorSpeed < 1.0)
        {
            rampDirection = 1;
            rampPhase = -std::log (1.0 - kGlideSpan * motorSpeed) / kGlideConstants;
        }
        else if (! runningLatch && motorSpeed > 0.0)
        {
            rampDirection = -1;
            rampPhase = -std::log (kGlideFloor + kGlideSpan * motorSpeed) / kGlideConstants;
        }
    }

    // 2.
    const float glideSeconds = limit (s.time, 0.5f, 5.0f);
    rampStep = 1.0 / (static_cast<double> (glideSeconds) * static_cast<double> (sampleRate));

    // 3. A switch requested during a crossfade waits for it to end.
    const std::int32_t requestedProfile = clampProfileIndex (s.profile);
    if (! crossfading && requestedProfile != currentProfile)
        startProfileSwitch (requestedProfile);

    // 4. and 5.
    const BlockValues b = computeBlockValues (s);

    float lastModulation = 0.0f;
    float blockPeak = 0.0f;
    FrameControls controls;

    // Everything that does not depend on the signal (motor, modulation,
    // dropouts, smoothing, random draws) runs first for a chunk of frames; the
    // audio path then runs over the chunk with nothing else in between, so
    // consecutive frames overlap in the pipeline.
    for (int done = 0; done < numSamples;)
    {
        const int frames = std::min (numSamples - done, kChunkFrames);
        runControls (controls, s, b, frames, lastModulation, blockPeak);
        runAudio (controls, left + done, right + done, frames, b);
        done += frames;
    }

    publish (numSamples > 0, lastModulation, blockPeak);
}

} // namespace spoolwane
