/*
 * Plays audio through a simulated tape, one frame at a time. Each input sample is written at
 * writeCount and read back by a trailing head that motor, wow, flutter and skips move about; the
 * result is saturated, coloured, ducked, crushed and mixed with an equally delayed dry copy.
 * prepare() has to come first: it sizes the circular buffers, designs the filters and snaps the
 * smoothed controls to their targets. process() settles the motor latch and profile switch once
 * per block, takes targets from computeBlockValues() and glides towards them frame by frame. The
 * noise sources share one generator, so the order and number of draws are part of the output.
 */
#include "ReferenceTapeEngine.h"

#include "OnePole.h"
#include "SampleGuard.h"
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
// An exponential has only fallen to about 0.0907 at phase 1. Subtracting that floor and dividing
// by this span, about 0.9093, makes the glide curve run from exactly 0 to exactly 1.
const double kGlideSpan = 1.0 - kGlideFloor;

constexpr double kLn2 = 0.69314718055994530942;

constexpr float kMinSampleRateHz = 1000.0f;
constexpr float kMaxSampleRateHz = 1536000.0f;

// Emphasis pair around the saturator: treble is pushed into the tape and taken
// back afterwards, so distortion products land mostly in the highs.
const EqBand kPreEmphasisBand { HighShelf, 3000.0f, 0.71f, 5.0f };
const EqBand kDeEmphasisBand { HighShelf, 3000.0f, 0.71f, -5.0f };

// A NaN passes through, because both comparisons with it are false. Callers therefore test for
// finite values first.
float limit (float v, float lo, float hi) noexcept { return std::min (std::max (v, lo), hi); }

// logcosh(x + b) - x * tanh(b): the antiderivative of the biased tanh.
double saturatorAntiderivative (double x, double bias, double tanhBias) noexcept
{
    // The exponent is never positive, so a large input gives w - ln 2 instead of the overflow that
    // cosh itself would reach near 710.
    const double w = std::fabs (x + bias);
    return w + std::log1p (std::exp (-2.0 * w)) - kLn2 - x * tanhBias;
}
} // namespace

//==============================================================================
ReferenceTapeEngine::Settings ReferenceTapeEngine::sanitiseSettings (const Settings& raw) noexcept
{
    // Non-finite values keep the last finite one; finite values are limited to
    // the parameters' ranges, which normal values never leave.
    const auto take = [] (float value, float& lastGood, float lo, float hi) {
        // The limited value is what gets remembered: an outputGain of 20 is stored as 16, and a
        // NaN in a later block then returns 16.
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
    // Passed on unchecked; prepare() and process() put the profile through clampProfileIndex
    // before it indexes an array.
    s.profile = raw.profile;
    s.running = raw.running;
    return s;
}

//==============================================================================
void ReferenceTapeEngine::prepare (double sampleRateHz, const Settings& rawSettings)
{
    // 1. Snapshot.
    lastGoodSettings = Settings {};
    // Must follow the reset of lastGoodSettings, so that a non-finite setting falls back to its
    // default and not to a value from before this prepare().
    const Settings s = sanitiseSettings (rawSettings);

    // 2. Rate. Everything below derives from the stored float rate.
    const double requestedRate = std::isfinite (sampleRateHz) ? sampleRateHz : 44100.0;
    sampleRate = limit (static_cast<float> (requestedRate), kMinSampleRateHz, kMaxSampleRateHz);
    const double rate = sampleRate;
    // 8 ms between record head and nominal read point, 384 samples at 48 kHz. It gives negative
    // modulation room to move the read towards newer tape, and the dry path is delayed by the same
    // amount.
    baseDelaySamples = static_cast<std::int32_t> (std::lround (0.008 * rate));

    // 3. Tape lines: 8.5 s covers the longest glide lag with room to spare.
    const auto minTapeLength = static_cast<std::int64_t> (std::trunc (8.5 * rate));
    // The length is a power of two so that "& tapeMask" can wrap an index. At 48 kHz 408000
    // samples are needed, which gives 524288.
    std::int64_t tapeLength = 1;
    while (tapeLength < minTapeLength)
        tapeLength <<= 1;
    for (auto& line : tapeLines)
        line.assign (static_cast<std::size_t> (tapeLength), 0.0f);
    tapeMask = tapeLength - 1;
    // The furthest the head may fall behind its nominal point before it would meet tape that is
    // being overwritten. The 0.05 s are kept for modulation and skip offset, which push the read
    // further back. At 48 kHz: 524288 - 384 - 2400 = 521504.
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
        // Six is the size of the sections and memory arrays that runEq() indexes, so a larger
        // bandCount must not get through.
        set.sectionCount = std::clamp (profile.bandCount, 0, 6);
        for (int j = 0; j < 6; ++j)
            set.sections[(std::size_t) j] = j < set.sectionCount ? designBiquad (profile.bands[(std::size_t) j], rate)
                                                                 : BiquadCoeffs {};
        set.gain = std::pow (10.0f, profile.outputGainDb / 20.0f);
        hissCoefficients[p] = onePoleCoefficientForCorner (profile.hissCutoff, 0.45f, sampleRate);
    }

    // 7.
    activeSlot = 0;
    // Has to be set before computeBlockValues() runs below, which looks up hiss and buzz by
    // currentProfile.
    currentProfile = clampProfileIndex (s.profile);
    eqSlots[0].set = preparedSets[(std::size_t) currentProfile];
    for (auto& slot : eqSlots)
        slot.memory = {};
    crossfading = false;
    crossfadePosition = 0.0f;
    // The switch takes 50 ms, 2400 frames at 48 kHz.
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
    crushPhase = 0.0;
    crushHeld = {};

    // 10. One sample before the nominal read point: the first frame's advance
    // lands exactly on it.
    runningLatch = s.running;
    // A prepared engine starts at full speed or at rest, without a glide.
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
    // The smoothed controls start on their targets; otherwise the first block would audibly sweep
    // from the values of an earlier run.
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
    // A skip fades in and out over 0.8 ms, about 38 frames at 48 kHz, to avoid a click when the
    // read point jumps.
    skipStep = 1.0f / (0.0008f * sampleRate);

    buzzPhase = 0.0f;
    buzzPulse = 0.0f;
    // Per-frame factor that lets a buzz pulse fall to 1/e in 0.6 ms, about 29 frames at 48 kHz.
    buzzDecay = std::exp (-1.0f / (0.0006f * sampleRate));

    // 13.
    publishedSpeed.exchange (runningLatch ? 1.0f : 0.0f);
}

//==============================================================================
ReferenceTapeEngine::BlockValues ReferenceTapeEngine::computeBlockValues (const Settings& s) const noexcept
{
    BlockValues b;
    // A range of 27 dB above a gain of 0.6: drive 0 gives 0.6, 0.5 about 2.84 and 1 about 13.4.
    // The gain stays above zero, which the make-up division in process() relies on.
    b.driveTarget = 0.6f * std::pow (10.0f, 27.0f * s.drive / 20.0f);
    b.biasTarget = 0.45f * s.bias;
    b.noiseTarget = 0.08f * (s.noise * s.noise);

    const auto& profile = kMachineProfiles[(std::size_t) currentProfile];
    b.hissLevelTarget = profile.hissLevel;
    b.hissCoefficientTarget = hissCoefficients[(std::size_t) currentProfile];
    b.buzzLevelTarget = profile.buzzLevel;

    const float d = limit (s.dropout, 0.0f, 1.0f);
    b.dropoutAmount = d;
    // Triggers per second divided by the rate, giving a chance per frame: d = 0.5 means 1.275 a
    // second, d = 1 means 4.65. At 0.001 or below the chance is zero and process() skips the draw
    // as well.
    b.dropoutChance = d > 0.001f ? (4.5f * (d * d) + 0.15f) / sampleRate : 0.0f;

    const float q = limit (s.crush, 0.0f, 1.0f);
    b.crushAmount = q;
    // From 65536 steps per unit of amplitude at q = 0 down to 16 at q = 1; q = 0.5 gives 1024.
    b.crushLevels = std::pow (2.0f, 16.0f - 12.0f * q);
    const double qd = q;
    // Fraction of a held sample that passes per frame. At q = 1 the clock runs at 48000 / 16 =
    // 3000 Hz, so at a 48 kHz rate the step is 0.0625 and one value lasts 16 frames.
    b.crushStep = 48000.0 / (15.0 * (qd * qd) + 1.0) / static_cast<double> (sampleRate);

    b.wowScaleSamples = 0.0042f * sampleRate;
    b.flutterScaleSamples = 0.00045f * sampleRate;
    // The most negative modulation allowed. At 48 kHz it is -381, which leaves a head at its
    // nominal point three samples behind the record head, so the read does not run into tape not
    // yet written.
    b.modulationFloorSamples = -static_cast<float> (baseDelaySamples - 3);
    return b;
}

// Loads the idle EQ slot and starts fading to it. It must not be called during a crossfade, since
// the idle slot is then the one fading in and would be overwritten; process() checks this. The
// sets are copied from preparedSets, all of fixed size, so nothing is allocated.
void ReferenceTapeEngine::startProfileSwitch (std::int32_t newProfile) noexcept
{
    auto& active = eqSlots[(std::size_t) activeSlot];
    auto& idle = eqSlots[(std::size_t) (1 - activeSlot)];
    idle.set = preparedSets[(std::size_t) newProfile];
    // The new cascade starts from the old one's state, so it does not ring up from zero.
    idle.memory = active.memory;
    // Changes at once, not at the end of the fade, so the hiss and buzz targets of this same block
    // already belong to the new machine and are approached by the control smoothing.
    currentProfile = newProfile;
    crossfading = true;
    crossfadePosition = 0.0f;
}

// Runs one channel through the slot's cascade, each section feeding the next and keeping its own
// memory, then applies the gain. The result is rounded to float after each section, which is part
// of the reference precision. With no sections only the gain remains.
float ReferenceTapeEngine::runEq (EqSlot& slot, int channel, float v) noexcept
{
    auto& memory = slot.memory[(std::size_t) channel];
    for (int j = 0; j < slot.set.sectionCount; ++j)
        v = static_cast<float> (runBiquad (slot.set.sections[(std::size_t) j], memory[(std::size_t) j], v));
    return v * slot.set.gain;
}

// Publishes the block's telemetry. Pitch is the modulation divided by full wow plus full flutter,
// 223.2 samples at 48 kHz, so 111.6 samples read as 0.5. The counter is raised last with the
// default strong ordering: a reader that loads the new count first then sees values at least as
// new as this block's.
void ReferenceTapeEngine::publish (bool hadFrames, float lastModulation, float blockPeak) noexcept
{
    publishedSpeed.store (static_cast<float> (motorSpeed), std::memory_order_relaxed);
    const float pitchUnitSamples = 0.00045f * sampleRate + 0.0042f * sampleRate;
    publishedPitch.store (hadFrames ? lastModulation / pitchUnitSamples : 0.0f, std::memory_order_relaxed);
    publishedDropout.store (hadFrames ? blockPeak : 0.0f, std::memory_order_relaxed);
    blockCounter.fetch_add (1);
}

//==============================================================================
void ReferenceTapeEngine::process (float* left, float* right, int numSamples, const Settings& rawSettings) noexcept
{
    if (tapeLines[0].empty()) // not prepared: nothing to play back from
    {
        // The buffers stay untouched, but the block still counts in the telemetry.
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
            // The inverse of the rising curve used in the frame loop. From speed 0.25 the phase
            // starts at -ln(1 - 0.2273) / 2.4, about 0.107, so the glide takes the remaining 89 %
            // of its time.
            rampPhase = -std::log (1.0 - kGlideSpan * motorSpeed) / kGlideConstants;
        }
        else if (! runningLatch && motorSpeed > 0.0)
        {
            rampDirection = -1;
            // The inverse of the falling curve. The same speed 0.25 lies at about 0.477 here,
            // which is why the phase has to be recomputed when the direction turns.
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

    // 2.
    const float glideSeconds = limit (s.time, 0.5f, 5.0f);
    // Settings allow 0 to 60 s, but a glide lasts 0.5 to 5 s. Only the step depends on the time,
    // so changing it mid-glide alters the pace and leaves the speed continuous. Two seconds at 48
    // kHz take 96000 steps.
    rampStep = 1.0 / (static_cast<double> (glideSeconds) * static_cast<double> (sampleRate));

    // 3. A switch requested during a crossfade waits for it to end.
    const std::int32_t requestedProfile = clampProfileIndex (s.profile);
    // A request that has to wait needs no storage: the setting is compared again at the start of
    // each block. This comes before computeBlockValues(), which reads currentProfile.
    if (! crossfading && requestedProfile != currentProfile)
        startProfileSwitch (requestedProfile);

    // 4. and 5.
    const BlockValues b = computeBlockValues (s);

    float* const io[2] = { left, right };
    float lastModulation = 0.0f;
    float blockPeak = 0.0f;

    for (int n = 0; n < numSamples; ++n)
    {
        // 1. Motor speed.
        if (rampDirection != 0)
        {
            rampPhase += rampStep;
            if (rampPhase >= 1.0)
            {
                // Set exactly, because the tests below for a stopped motor and for full speed
                // compare with 0.0 and 1.0, which a rounded curve might just miss.
                motorSpeed = rampDirection > 0 ? 1.0 : 0.0;
                rampDirection = 0;
            }
            else
            {
                const double decay = std::exp (-kGlideConstants * rampPhase);
                motorSpeed = rampDirection > 0 ? (1.0 - decay) / kGlideSpan : (decay - kGlideFloor) / kGlideSpan;
            }
        }

        // 2. Read position.
        const double nominal = static_cast<double> (writeCount - baseDelaySamples);
        if (! runningLatch && motorSpeed <= 0.0)
        {
            // While stopped, the head follows its nominal point, so a restart begins without lag.
            // The jump cannot be heard, since motorFade is zero here.
            readPosition = nominal;
            resyncAmount = 0.0f;
            skipState = 0;
            skipAmount = 0.0f;
        }
        else
        {
            readPosition += motorSpeed;
            if (resyncAmount > 0.0f)
            {
                resyncAmount = std::max (resyncAmount - resyncStep, 0.0f);
                // The old head keeps moving with the motor while it fades out; standing still it
                // would repeat one spot of tape.
                oldReadPosition += motorSpeed;
            }
            const double lag = nominal - readPosition;
            // A slower motor lets the head fall behind: a full 2 s start at 48 kHz leaves it about
            // 30400 samples late. That lag is removed only when the glide is over and no earlier
            // resync is still fading, as there is just one old head to fade from.
            if (rampDirection == 0 && motorSpeed >= 1.0 && resyncAmount == 0.0f && lag != 0.0)
            {
                // Back at speed: crossfade the lag of the glide away, or snap a tiny one.
                if (std::fabs (lag) > 0.01)
                {
                    oldReadPosition = readPosition;
                    // At 1 the output of this frame still comes wholly from the old head, so
                    // moving readPosition to nominal makes no step. The fade then takes 40 ms.
                    resyncAmount = 1.0f;
                }
                readPosition = nominal;
            }
            else if (lag > largestLagSamples)
            {
                // Repeated reversals can build up lag without ever reaching full speed, so it is
                // capped here before the head is lapped by the recording.
                readPosition = nominal - largestLagSamples;
            }
        }

        // 3. Motor fade: the tape read and the hiss vanish as the tape slows.
        const float f = limit (static_cast<float> (motorSpeed / 0.3), 0.0f, 1.0f);
        // A smooth step that reaches full level at 30 % speed: speed 0.15 gives f = 0.5 and a fade
        // of 0.5, speed 0.075 gives about 0.156.
        const float motorFade = f * f * (3.0f - 2.0f * f);

        // 4.
        wowDepth += (s.wow - wowDepth) * depthCoefficient;
        flutterDepth += (s.flutter - flutterDepth) * depthCoefficient;

        // 5.
        wowPhase += (0.45f * wowDepth + 0.45f) / sampleRate;
        // Subtracting 1 keeps the fraction beyond the wrap, so the sine carries on without a phase
        // error.
        if (wowPhase >= 1.0f)
            wowPhase -= 1.0f;

        // 6.
        const float rateDrift = flutterRateDrift.advance (random);
        // 7.1 Hz, bent by the drift: a rateDrift of 0.5 multiplies it by 1.064 and gives about
        // 7.55 Hz.
        flutterPhase += (1.0f + rateDrift * 1.6f * 0.08f) * 7.1f / sampleRate;
        if (flutterPhase >= 1.0f)
            flutterPhase -= 1.0f;

        // 7. and 8.
        const float wowDriftValue = wowDrift.advance (random);
        const float wowSignal = 0.72f * std::sin (kTwoPiF * wowPhase) + wowDriftValue * 1.6f * 0.45f;
        const float jitterValue = flutterJitter.advance (random);
        const float flutterSignal = 0.45f * std::sin (kTwoPiF * flutterPhase) + jitterValue * 1.6f * 0.9f;

        // 9. Positive modulation reads older tape.
        float modulation = flutterSignal * (std::pow (flutterDepth, 1.4f) * b.flutterScaleSamples)
                         + std::pow (wowDepth, 1.4f) * b.wowScaleSamples * wowSignal;
        modulation = std::max (modulation, b.modulationFloorSamples);
        lastModulation = modulation;

        // 10.1 Dropout trigger.
        if (b.dropoutChance > 0.0f)
        {
            const float d = b.dropoutAmount;
            // The draw stands before runningLatch on purpose of order: a stopped motor triggers
            // nothing but still uses up one number per frame. Swapping the operands would shift
            // the later random values.
            if (b.dropoutChance > random.nextUnipolar() && runningLatch)
            {
                ++dropoutTriggerCount;
                const float depth = (0.6f * random.nextUnipolar() + 0.4f) * (0.65f * d + 0.25f);
                // A trigger during a running dropout can deepen or lengthen it, never shorten it.
                // With d = 1 and draws of 0.5, depth is 0.7 * 0.9 = 0.63 and length 0.155 s.
                dropoutTarget = std::max (dropoutTarget, depth);
                const auto length = static_cast<std::int32_t> (
                    (random.nextUnipolar() * (0.2f * d + 0.06f) + 0.025f) * sampleRate);
                dropoutRemaining = std::max (dropoutRemaining, length);
                rightDropoutScale = 0.3f * random.nextUnipolar() + 0.85f;
                // Starting a skip only from idle keeps skipOffsetSamples fixed while it is
                // audible; a change in the middle would jump the read point. The last draw happens
                // only when skipState is 0.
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
            // Only the target drops; the depth then recovers at the release rate.
            if (dropoutRemaining == 0)
                dropoutTarget = 0.0f;
        }

        // 10.3 Depth.
        dropoutDepth += (dropoutTarget - dropoutDepth)
                      * (dropoutTarget > dropoutDepth ? dropoutAttack : dropoutRelease);
        blockPeak = std::max (blockPeak, dropoutDepth);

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
            // The hold is counted after the fade-in has finished, and a hold of zero still lasts
            // one frame.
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

        // 10.5 Control smoothing.
        const float S = controlCoefficient;
        // Smoothed once per frame, ahead of the channel loop, so both channels use the same
        // values. Dropout and crush amounts are not smoothed and change at the block start.
        driveGain += (b.driveTarget - driveGain) * S;
        biasOffset += (b.biasTarget - biasOffset) * S;
        width += (s.width - width) * S;
        noiseLevel += (b.noiseTarget - noiseLevel) * S;
        mix += (s.mix - mix) * S;
        outputGain += (s.outputGain - outputGain) * S;
        hissLevel += (b.hissLevelTarget - hissLevel) * S;
        hissCoefficient += (b.hissCoefficientTarget - hissCoefficient) * S;
        buzzLevel += (b.buzzLevelTarget - buzzLevel) * S;

        // 10.6 Saturator make-up keeps the level roughly constant across drive.
        const float makeup = 1.0f / std::sqrt (driveGain * std::tanh (driveGain));
        // Held in double because the saturator takes the difference of two nearly equal
        // antiderivatives, where float would lose most of the digits.
        const double bias = biasOffset;
        const double tanhBias = std::tanh (bias);

        // 10.7 Buzz: decaying spikes at the NTSC field rate.
        buzzPhase += 59.94f / sampleRate;
        if (buzzPhase >= 1.0f)
        {
            buzzPhase -= 1.0f;
            buzzPulse = 1.0f;
        }
        buzzPulse *= buzzDecay;

        // 10.8 Crush clock.
        bool crushTakesSample = false;
        if (b.crushAmount > 0.0f)
        {
            crushPhase += b.crushStep;
            if (crushPhase >= 1.0)
            {
                // The step can exceed 1 when the engine runs below 48 kHz, so whole cycles are
                // dropped; subtracting just 1 could let the phase grow without end.
                crushPhase -= std::floor (crushPhase);
                crushTakesSample = true;
            }
        }

        // 11. Channels.
        float wet[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            const float x = sanitiseInput (io[ch][n]);
            auto& tape = tapeLines[(std::size_t) ch];
            // Written before the reads below, and writeCount moves on only after both channels, so
            // left and right share one time base.
            tape[(std::size_t) (writeCount & tapeMask)] = x;
            auto& dry = dryLines[(std::size_t) ch];
            dry[dryWriteIndex[(std::size_t) ch]] = x;
            dryWriteIndex[(std::size_t) ch] = (dryWriteIndex[(std::size_t) ch] + 1) & dryMask;

            const float* line = tape.data();
            const double p = readPosition - static_cast<double> (modulation);
            float y = readTape (line, tapeMask, p);
            // A skip blends in a second read from older tape, instead of moving the head itself.
            if (skipAmount > 0.0f)
                y += (readTape (line, tapeMask, p - static_cast<double> (skipOffsetSamples)) - y) * skipAmount;
            if (resyncAmount > 0.0f)
            {
                // The old head gets the same modulation and skip as the new one, so the two differ
                // only by the lag being faded away.
                const double oldP = oldReadPosition - static_cast<double> (modulation);
                float z = readTape (line, tapeMask, oldP);
                if (skipAmount > 0.0f)
                    z += (readTape (line, tapeMask, oldP - static_cast<double> (skipOffsetSamples)) - z) * skipAmount;
                y += (z - y) * resyncAmount;
            }
            y *= motorFade;

            // Pre-emphasis, drive.
            double v = runBiquad (preEmphasis, preEmphasisMemory[(std::size_t) ch], y);
            const float driven = static_cast<float> (v) * driveGain;

            // Biased tanh with first-order antiderivative anti-aliasing.
            const double xd = driven;
            const double pd = previousDriven[(std::size_t) ch];
            // The mean slope of the antiderivative between two inputs stands for tanh: from 0 to 1
            // without bias it gives about 0.434. For nearly equal inputs the quotient becomes
            // rounding noise or 0/0, so the midpoint is used. Both terms take this frame's bias;
            // reusing last frame's antiderivative would divide a bias change by a tiny step.
            if (std::fabs (xd - pd) > 1.0e-5)
                v = (saturatorAntiderivative (xd, bias, tanhBias) - saturatorAntiderivative (pd, bias, tanhBias)) / (xd - pd);
            else
                v = std::tanh ((xd + pd) / 2.0 + bias) - tanhBias;
            previousDriven[(std::size_t) ch] = xd;

            float w = static_cast<float> (v) * makeup;
            w = static_cast<float> (runBiquad (deEmphasis, deEmphasisMemory[(std::size_t) ch], w));

            // DC blocker: bias makes the saturator asymmetric.
            dcState[(std::size_t) ch] += (w - dcState[(std::size_t) ch]) * dcCoefficient[(std::size_t) ch];
            w -= dcState[(std::size_t) ch];

            // Hiss and buzz.
            const float white = random.nextBipolar();
            // Runs even when the noise level is zero, so the number of draws does not depend on
            // that setting.
            noiseState[(std::size_t) ch] += (white - noiseState[(std::size_t) ch]) * hissCoefficient;
            w += (buzzLevel * 0.6f * buzzPulse + noiseState[(std::size_t) ch] * hissLevel) * noiseLevel * motorFade;

            // Machine EQ, crossfaded while a profile switch runs.
            auto& activeEq = eqSlots[(std::size_t) activeSlot];
            const float activeOut = runEq (activeEq, ch, w);
            if (crossfading)
            {
                // Both cascades get the same input during the fade, so the incoming one has
                // settled by the time it takes over.
                const float idleOut = runEq (eqSlots[(std::size_t) (1 - activeSlot)], ch, w);
                w = activeOut + (idleOut - activeOut) * crossfadePosition;
            }
            else
            {
                w = activeOut;
            }

            // Dropout: dull and duck.
            const float dj = std::min (dropoutDepth * (ch == 0 ? 1.0f : rightDropoutScale), 1.0f);
            auto& lp = muffleState[(std::size_t) ch];
            lp[0] += (w - lp[0]) * muffleCoefficient[(std::size_t) ch][0];
            lp[1] += (lp[0] - lp[1]) * muffleCoefficient[(std::size_t) ch][1];
            // A depth of 0.5 blends in 70 % of the muffled signal and halves the level; from about
            // 0.71 the sound is fully muffled. dj is capped at 1 because rightDropoutScale can
            // exceed 1 and a negative gain would flip the signal. The low-pass also runs without a
            // dropout, so its state is current when one begins.
            w = (w + std::min (1.4f * dj, 1.0f) * (lp[1] - w)) * (1.0f - dj);

            // Crusher.
            if (b.crushAmount > 0.0f)
            {
                // The clock is shared, so both channels take new values in the same frame. With 16
                // levels, 0.3 becomes round(4.8) / 16 = 0.3125 and is held until the next tick.
                if (crushTakesSample)
                    crushHeld[(std::size_t) ch] = std::round (w * b.crushLevels) / b.crushLevels;
                w = crushHeld[(std::size_t) ch];
            }
            wet[ch] = w;
        }

        // 12.
        ++writeCount;
        if (crossfading)
        {
            crossfadePosition += crossfadeStep;
            if (crossfadePosition >= 1.0f)
            {
                crossfading = false;
                // Swapped after both channels are done, so they change slots in the same frame;
                // the old slot becomes the idle one for the next switch.
                activeSlot = 1 - activeSlot;
            }
        }

        // 13. Output stage; the dry path is never narrowed.
        const float mid = 0.5f * (wet[0] + wet[1]);
        const float side = 0.5f * (wet[0] - wet[1]) * width;
        // The index already points past the sample just written, hence the extra 1, and the delay
        // is exactly baseDelaySamples, in line with the unmodulated wet path. Unsigned wrap-around
        // is intended: with index 0, a delay of 384 and 512 samples, the mask yields 127.
        const float dryL = dryLines[0][(dryWriteIndex[0] - (std::uint32_t) baseDelaySamples - 1u) & dryMask];
        const float dryR = dryLines[1][(dryWriteIndex[1] - (std::uint32_t) baseDelaySamples - 1u) & dryMask];
        left[n] = ((mid + side - dryL) * mix + dryL) * outputGain;
        right[n] = ((mid - side - dryR) * mix + dryR) * outputGain;
    }

    // Pitch reports the last frame of the block, dropout its deepest moment, so a short dropout
    // inside a block still shows.
    publish (numSamples > 0, lastModulation, blockPeak);
}

} // namespace spoolwane
