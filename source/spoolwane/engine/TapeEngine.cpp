#include "TapeEngine.h"

#include "OnePole.h"
#include "TapeEngineMath.h"

#include <algorithm>
#include <cmath>

namespace spoolwane
{

using namespace tape_math;

namespace
{
constexpr float kMinSampleRateHz = 1000.0f;
constexpr float kMaxSampleRateHz = 768000.0f;

// Peak read-head excursion of full wow and full flutter, in seconds of tape.
// Their sum is also the unit of the published pitch deviation.
constexpr float kWowScaleSeconds = 0.0042f;
constexpr float kFlutterScaleSeconds = 0.00045f;

// Emphasis pair around the saturator: treble is pushed into the tape and taken
// back afterwards, so distortion products land mostly in the highs.
const EqBand kPreEmphasisBand { HighShelf, 3000.0f, 0.71f, 5.0f };
const EqBand kDeEmphasisBand { HighShelf, 3000.0f, 0.71f, -5.0f };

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
    // Settings are judged afresh: nothing from an earlier run counts as last good.
    lastGoodSettings = Settings {};
    const Settings s = sanitiseSettings (rawSettings);

    // Rate. Everything below derives from the stored float rate.
    const double requestedRate = std::isfinite (sampleRateHz) ? sampleRateHz : 44100.0;
    sampleRate = limit (static_cast<float> (requestedRate), kMinSampleRateHz, kMaxSampleRateHz);
    const double rate = sampleRate;
    baseDelaySamples = static_cast<std::int32_t> (std::lround (0.008 * rate));

    // Tape lines: 8.5 s covers the longest glide lag with room to spare.
    const auto minTapeLength = static_cast<std::int64_t> (std::trunc (8.5 * rate));
    std::int64_t tapeLength = 1;
    while (tapeLength < minTapeLength)
        tapeLength <<= 1;
    for (auto& line : tapeLines)
        line.assign (static_cast<std::size_t> (tapeLength), 0.0f);
    tapeMask = tapeLength - 1;
    largestLagSamples = static_cast<double> (tapeLength) - baseDelaySamples - 0.05 * rate;

    // Dry lines: the base delay plus a little headroom.
    std::uint32_t dryLength = 1;
    while (dryLength < static_cast<std::uint32_t> (baseDelaySamples + 12))
        dryLength <<= 1;
    for (auto& line : dryLines)
        line.assign (dryLength, 0.0f);
    dryMask = dryLength - 1;
    dryWriteIndex = {};

    writeCount = 0;

    // All eight machine EQs, so switching never designs on the audio thread.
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

    // The chosen profile starts in slot 0 with no crossfade running.
    activeSlot = 0;
    currentProfile = clampProfileIndex (s.profile);
    eqSlots[0].set = preparedSets[(std::size_t) currentProfile];
    for (auto& slot : eqSlots)
        slot.memory = {};
    crossfading = false;
    crossfadePosition = 0.0f;
    crossfadeStep = 1.0f / (0.05f * sampleRate);

    preEmphasis = designBiquad (kPreEmphasisBand, rate);
    deEmphasis = designBiquad (kDeEmphasisBand, rate);
    preEmphasisMemory = {};
    deEmphasisMemory = {};

    // Filter and crusher memories start from silence.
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

    // Motor at rest or at speed as switched. One sample before the nominal read point: the first frame's advance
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

    // Targets, stages and phases of the drifts carry on.
    wowDrift.phaseStep = 0.25 / rate;
    wowDrift.coefficient = onePoleCoefficientForAngularCorner (1.2566371f, sampleRate);
    flutterJitter.phaseStep = 12.0 / rate;
    flutterJitter.coefficient = onePoleCoefficientForAngularCorner (60.31858f, sampleRate);
    flutterRateDrift.phaseStep = 0.7 / rate;
    flutterRateDrift.coefficient = onePoleCoefficientForAngularCorner (3.5185838f, sampleRate);

    // Smoothed controls start at their targets, so a fresh engine does not glide in.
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

    b.wowScaleSamples = kWowScaleSeconds * sampleRate;
    b.flutterScaleSamples = kFlutterScaleSeconds * sampleRate;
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
    const float pitchUnitSamples = kFlutterScaleSeconds * sampleRate + kWowScaleSeconds * sampleRate;
    publishedPitch.store (hadFrames ? lastModulation / pitchUnitSamples : 0.0f, std::memory_order_relaxed);
    publishedDropout.store (hadFrames ? blockPeak : 0.0f, std::memory_order_relaxed);
    blockCounter.fetch_add (1);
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

    // Motor latch. The new glide starts at the point of its curve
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
        else
        {
            // Already where the switch points: a glide requested by a toggle that
            // no frame has run since (a zero-length block in between) is dropped,
            // or the motor would head the opposite way to its switch.
            rampDirection = 0;
        }
    }

    const float glideSeconds = limit (s.time, 0.5f, 5.0f);
    rampStep = 1.0 / (static_cast<double> (glideSeconds) * static_cast<double> (sampleRate));

    // A profile switch requested during a crossfade waits for it to end.
    const std::int32_t requestedProfile = clampProfileIndex (s.profile);
    if (! crossfading && requestedProfile != currentProfile)
        startProfileSwitch (requestedProfile);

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
