#pragma once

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
#include "Memo.h"
#include "XorShiftRandom.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace spoolwane
{

class TapeEngine
{
public:
    // Per-block parameter snapshot, in engine units.
    struct Settings
    {
        float wow = 0.15f;        // 0..1
        float flutter = 0.10f;    // 0..1
        float dropout = 0.0f;     // 0..1
        float drive = 0.30f;      // 0..1
        float bias = 0.15f;       // 0..1
        float crush = 0.0f;       // 0..1
        float width = 1.0f;       // 0..1
        float noise = 0.15f;      // 0..1
        float mix = 1.0f;         // 0..1
        float outputGain = 1.0f;  // linear
        float time = 1.5f;        // motor glide, seconds
        std::int32_t profile = 0; // rounded, not yet clamped
        bool running = true;
    };

    // A designed machine EQ: the cascade and its make-up gain.
    struct EqSet
    {
        std::int32_t sectionCount = 0;
        std::array<BiquadCoeffs, 6> sections {};
        float gain = 1.0f; // linear
    };

    TapeEngine() = default;
    TapeEngine (const TapeEngine&) = delete;
    TapeEngine& operator= (const TapeEngine&) = delete;

    // Message/host thread; allocates. sampleRateHz is limited to 1 kHz..768 kHz.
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
    // How far the read head trailed the record head in the last frame, in samples.
    double getReadLagSamples() const noexcept { return static_cast<double> (writeCount - 1) - readPosition; }
    bool isResyncing() const noexcept { return resyncAmount > 0.0f; }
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
    void publish (bool hadFrames, float lastModulation, float blockPeak) noexcept;

    // Frames per control/audio chunk: long enough for the audio path to
    // pipeline, short enough for the controls to stay in L1.
    static constexpr int kChunkFrames = 64;

    // Per-frame values of one chunk that the audio path reads.
    struct FrameControls
    {
        double readPoint[kChunkFrames];    // read position minus modulation
        double oldReadPoint[kChunkFrames]; // the same for the re-sync tap
        float skipOffset[kChunkFrames];
        float skipAmount[kChunkFrames];
        float resyncAmount[kChunkFrames];
        float motorFade[kChunkFrames];
        float driveGain[kChunkFrames];
        float makeup[kChunkFrames];
        double bias[kChunkFrames];
        double tanhBias[kChunkFrames];
        float hiss[2][kChunkFrames]; // hiss and buzz to add, per channel
        float dullAmount[2][kChunkFrames];
        float duckGain[2][kChunkFrames];
        bool crushTakesSample[kChunkFrames];
        std::int8_t activeSlot[kChunkFrames];
        bool crossfading[kChunkFrames];
        float crossfadePosition[kChunkFrames];
        float width[kChunkFrames];
        float mix[kChunkFrames];
        float outputGain[kChunkFrames];
    };

    // The chunk's controls are handed over as restricted references: they never
    // alias the engine's own state, which can then stay in registers.
    void runControls (FrameControls& __restrict__ c, const Settings& s, const BlockValues& b, int frames,
                      float& lastModulation, float& blockPeak) noexcept;
    void runAudio (const FrameControls& __restrict__ c, float* left, float* right, int frames,
                   const BlockValues& b) noexcept;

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
    // The antiderivative at the previous input, reused while the bias holds.
    std::array<double, 2> previousAntiderivative {};
    std::array<bool, 2> previousAntiderivativeValid {};
    double antiderivativeBias = 0.0;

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

    // Derived values of smoothed controls, recomputed only when they move.
    Memo<float> wowDepthPower;
    Memo<float> flutterDepthPower;
    Memo<float> makeupForDrive;
    Memo<double> tanhOfBias;

    // The last finite value of every setting, used in place of a non-finite one.
    Settings lastGoodSettings;
};

} // namespace spoolwane
