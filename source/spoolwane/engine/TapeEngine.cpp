#include "TapeEngine.h"

#include "OnePole.h"
#include "TapeEngineMath.h"
#include "TapeVoicing.h"

#include <algorithm>
#include <cmath>

namespace spoolwane
{

using namespace tape_math;
using namespace voicing;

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
    const double requestedRate = std::isfinite (sampleRateHz) ? sampleRateHz : kFallbackSampleRateHz;
    sampleRate = limit (static_cast<float> (requestedRate), kMinSampleRateHz, kMaxSampleRateHz);
    const double rate = sampleRate;
    baseDelaySamples = static_cast<std::int32_t> (std::lround (kHeadGapSeconds * rate));

    tape.prepare (rate, baseDelaySamples);
    motor.prepare (s.running);
    readHead.prepare (baseDelaySamples, sampleRate);
    skip.prepare (sampleRate);
    dropouts.prepare (sampleRate);
    wowFlutter.prepare (rate, sampleRate, s.wow, s.flutter);
    crusher.prepare();

    // Smoothed controls start at their targets, so a fresh engine does not glide in.
    controlCoefficient = onePoleCoefficientForTime (kControlGlideSeconds, sampleRate);
    tone.prepare (rate, sampleRate, s.profile, Saturator::driveGainFor (s.drive), Saturator::biasOffsetFor (s.bias));
    const BlockValues targets = computeBlockValues (s); // after the profile is chosen
    hiss.prepare (targets.hiss, sampleRate);
    output.prepare (s.width, s.mix, s.outputGain);

    telemetry.resetSpeed (motor.running ? 1.0f : 0.0f);
}

//==============================================================================
TapeEngine::BlockValues TapeEngine::computeBlockValues (const Settings& s) const noexcept
{
    BlockValues b;
    b.driveTarget = Saturator::driveGainFor (s.drive);
    b.biasTarget = Saturator::biasOffsetFor (s.bias);

    const std::int32_t profile = tone.machineEq.getCurrentProfile();
    b.hiss.noise = HissAndBuzz::noiseLevelFor (s.noise);
    b.hiss.hissLevel = kMachineProfiles[(std::size_t) profile].hissLevel;
    b.hiss.hissCoefficient = tone.machineEq.getHissCoefficient (profile);
    b.hiss.buzzLevel = kMachineProfiles[(std::size_t) profile].buzzLevel;

    b.dropoutAmount = limit (s.dropout, 0.0f, 1.0f);
    b.dropoutChance = Dropouts::chancePerFrame (b.dropoutAmount, sampleRate);
    b.crush = Crusher::amountsFor (limit (s.crush, 0.0f, 1.0f), sampleRate);

    b.wowScaleSamples = kWowScaleSeconds * sampleRate;
    b.flutterScaleSamples = kFlutterScaleSeconds * sampleRate;
    b.modulationFloorSamples = -static_cast<float> (baseDelaySamples - kHeadClearanceSamples);
    return b;
}

//==============================================================================
void TapeEngine::process (float* left, float* right, int numSamples, const Settings& rawSettings) noexcept
{
    if (! tape.isPrepared()) // nothing to play back from
    {
        telemetry.publish (motor.speed, false, 0.0f, 0.0f);
        return;
    }

    const Settings s = sanitiseSettings (rawSettings);
    motor.setSwitch (s.running, s.time, sampleRate);
    tone.machineEq.request (s.profile);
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

    const float pitchUnitSamples = kFlutterScaleSeconds * sampleRate + kWowScaleSeconds * sampleRate;
    telemetry.publish (motor.speed, numSamples > 0, lastModulation / pitchUnitSamples, blockPeak);
}

} // namespace spoolwane
