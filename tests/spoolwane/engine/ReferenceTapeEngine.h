#pragma once

// A frozen, deliberately plain copy of the tape engine: every step written in
// the order and precision that define the sound, with no caching or
// reordering. The optimised engine must match it sample for sample.
//
// The tape machine: a long circular tape per channel read by a moving head
// (motor glide, wow, flutter, dropout skips), then the tone chain (emphasis,
// saturation, hiss and buzz, machine EQ, dropouts, crusher) and the output
// stage (width, dry/wet mix, output gain).
//
// Single-threaded and allocation-free while processing; everything is sized in
// prepare(). Only the published telemetry may be read from another thread.

#include "Biquad.h"
#include "DriftNoise.h"
#include "MachineProfiles.h"
#include "TapeEngine.h"
#include "XorShiftRandom.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace spoolwane
{

class ReferenceTapeEngine
{
public:
    using Settings = TapeEngine::Settings;

    // A designed machine EQ: the cascade and its make-up gain.
    struct EqSet
    {
        std::int32_t sectionCount = 0;
        std::array<BiquadCoeffs, 6> sections {};
        float gain = 1.0f; // linear
    };

    ReferenceTapeEngine() = default;
    ReferenceTapeEngine (const ReferenceTapeEngine&) = delete;
    ReferenceTapeEngine& operator= (const ReferenceTapeEngine&) = delete;

    // Message/host thread; allocates. sampleRateHz is limited to 1 kHz..1.536 MHz.
    void prepare (double sampleRateHz, const Settings& settings);

    // Audio thread; left and right are overwritten in place. numSamples <= 0
    // still takes up the block's settings and publishes.
    void process (float* left, float* right, int numSamples, const Settings& settings) noexcept;

    //==============================================================================
    // Telemetry, safe to read from any thread.
    float getPublishedSpeed() const noexcept { return publishedSpeed.load (std::memory_order_relaxed); }
    float getPublishedPitch() const noexcept { return publishedPitch.load (std::memory_order_relaxed); }
    float getPublishedDropout() const noexcept { return publishedDropout.load (std::memory_order_relaxed); }
    std::int32_t getBlockCounter() const noexcept { return blockCounter.load(); }

    //==============================================================================
    // Derived sizes and running state, for the processor, tools and tests
    // (audio thread or after processing only).
    std::int32_t getBaseDelaySamples() const noexcept { return baseDelaySamples; }
    float getSampleRate() const noexcept { return sampleRate; }
    std::size_t getTapeLengthSamples() const noexcept { return tapeLines[0].size(); }
    std::size_t getDryLengthSamples() const noexcept { return dryLines[0].size(); }
    double getLargestLagSamples() const noexcept { return largestLagSamples; }
    double getMotorSpeed() const noexcept { return motorSpeed; }
    // How far the read head trails the record head, in samples.
    double getReadLagSamples() const noexcept { return static_cast<double> (writeCount) - readPosition; }
    std::int32_t getCurrentProfile() const noexcept { return currentProfile; }
    bool isProfileCrossfading() const noexcept { return crossfading; }
    std::uint64_t getDropoutTriggerCount() const noexcept { return dropoutTriggerCount; }
    std::uint32_t getRandomState() const noexcept { return random.getState(); }
    const EqSet& getPreparedEqSet (int profileIndex) const noexcept { return preparedSets[(std::size_t) clampProfileIndex (profileIndex)]; }

private:
    struct EqSlot
    {
        EqSet set;
        std::array<std::array<BiquadMemory, 6>, 2> memory {}; // [channel][section]
    };

    // Values derived from the settings once per block.
    struct BlockValues
    {
        float driveTarget = 0.6f;
        float biasTarget = 0.0f;
        float noiseTarget = 0.0f;
        float hissLevelTarget = 1.0f;
        float hissCoefficientTarget = 0.5f;
        float buzzLevelTarget = 0.0f;
        float dropoutAmount = 0.0f;
        float dropoutChance = 0.0f; // per frame
        float crushAmount = 0.0f;
        float crushLevels = 65536.0f;
        double crushStep = 1.0;
        float wowScaleSamples = 0.0f;
        float flutterScaleSamples = 0.0f;
        float modulationFloorSamples = 0.0f;
    };

    Settings sanitiseSettings (const Settings& raw) noexcept;
    void startProfileSwitch (std::int32_t newProfile) noexcept;
    BlockValues computeBlockValues (const Settings& s) const noexcept;
    float runEq (EqSlot& slot, int channel, float v) noexcept;
    void publish (bool hadFrames, float lastModulation, float blockPeak) noexcept;

    //==============================================================================
    // Published values first: they are the only state shared across threads.
    std::atomic<float> publishedSpeed { 1.0f };
    std::atomic<float> publishedPitch { 0.0f };
    std::atomic<float> publishedDropout { 0.0f };
    std::atomic<std::int32_t> blockCounter { 0 };

    // Rate.
    float sampleRate = 44100.0f;
    std::int32_t baseDelaySamples = 353;

    // Tape and dry lines.
    std::array<std::vector<float>, 2> tapeLines;
    std::int64_t tapeMask = 0;
    std::int64_t writeCount = 0;
    double largestLagSamples = 0.0;
    std::array<std::vector<float>, 2> dryLines;
    std::uint32_t dryMask = 0;
    std::array<std::uint32_t, 2> dryWriteIndex {};

    // Motor.
    bool runningLatch = true;
    double motorSpeed = 1.0;
    double rampPhase = 0.0;
    double rampStep = 0.0;
    double readPosition = 0.0;
    double oldReadPosition = 0.0;
    std::int32_t rampDirection = 0;
    float resyncAmount = 0.0f;
    float resyncStep = 0.001f;

    // Machine profiles.
    std::array<EqSet, kNumMachineProfiles> preparedSets {};
    std::array<float, kNumMachineProfiles> hissCoefficients {};
    std::array<EqSlot, 2> eqSlots {};
    std::int32_t activeSlot = 0;
    std::int32_t currentProfile = 0;
    bool crossfading = false;
    float crossfadePosition = 0.0f;
    float crossfadeStep = 0.001f;

    // Emphasis pair and saturator.
    BiquadCoeffs preEmphasis;
    BiquadCoeffs deEmphasis;
    std::array<BiquadMemory, 2> preEmphasisMemory {};
    std::array<BiquadMemory, 2> deEmphasisMemory {};
    std::array<double, 2> previousDriven {};

    // DC blocker.
    std::array<float, 2> dcState {};
    std::array<float, 2> dcCoefficient { 1.0f, 1.0f };

    // Wow and flutter.
    float wowPhase = 0.0f;
    float flutterPhase = 0.0f;
    float wowDepth = 0.0f;
    float flutterDepth = 0.0f;
    float depthCoefficient = 0.001f;
    DriftNoise wowDrift;
    DriftNoise flutterJitter;
    DriftNoise flutterRateDrift;

    // Dropouts.
    float dropoutDepth = 0.0f;
    float dropoutTarget = 0.0f;
    float dropoutAttack = 0.01f;
    float dropoutRelease = 0.001f;
    float rightDropoutScale = 1.0f;
    std::int32_t dropoutRemaining = 0;
    std::uint64_t dropoutTriggerCount = 0;

    // Muffle: two cascaded one-poles per channel.
    std::array<std::array<float, 2>, 2> muffleState {};
    std::array<std::array<float, 2>, 2> muffleCoefficient { { { 1.0f, 1.0f }, { 1.0f, 1.0f } } };

    // Skip: 0 idle, 1 fading in, 2 holding, 3 fading out.
    std::int32_t skipState = 0;
    std::int32_t skipHold = 0;
    float skipAmount = 0.0f;
    float skipOffsetSamples = 0.0f;
    float skipStep = 0.01f;

    // Hiss and buzz.
    std::array<float, 2> noiseState {};
    float hissLevel = 1.0f;
    float hissCoefficient = 0.5f;
    float buzzLevel = 0.0f;
    float buzzPhase = 0.0f;
    float buzzPulse = 0.0f;
    float buzzDecay = 0.9f;

    // Crusher.
    double crushPhase = 0.0;
    std::array<float, 2> crushHeld {};

    // Smoothed controls.
    float controlCoefficient = 0.001f;
    float driveGain = 1.0f;
    float biasOffset = 0.0f;
    float width = 1.0f;
    float noiseLevel = 0.0f;
    float mix = 1.0f;
    float outputGain = 1.0f;

    XorShiftRandom random;

    // The last finite value of every setting, used in place of a non-finite one.
    Settings lastGoodSettings;
};

} // namespace spoolwane
