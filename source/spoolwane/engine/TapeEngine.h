#pragma once

// The tape machine: a long circular tape per channel read by a moving head
// (motor glide, wow, flutter, dropout skips), then the tone chain (emphasis,
// saturation, hiss and buzz, machine EQ, dropouts, crusher) and the output
// stage (width, dry/wet mix, output gain).
//
// Single-threaded and allocation-free while processing; everything is sized in
// prepare(). Only the published telemetry may be read from another thread.

#include "Crusher.h"
#include "Dropouts.h"
#include "FrameControls.h"
#include "HissAndBuzz.h"
#include "MachineEq.h"
#include "MachineProfiles.h"
#include "OutputStage.h"
#include "ReadHead.h"
#include "TapeLines.h"
#include "TapeMotor.h"
#include "TapeSkip.h"
#include "Telemetry.h"
#include "ToneChain.h"
#include "WowFlutter.h"
#include "XorShiftRandom.h"

#include <cstdint>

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
    using EqSet = spoolwane::EqSet;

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
    float getPublishedSpeed() const noexcept { return telemetry.getSpeed(); }
    float getPublishedPitch() const noexcept { return telemetry.getPitch(); }
    float getPublishedDropout() const noexcept { return telemetry.getDropout(); }
    std::int32_t getBlockCounter() const noexcept { return telemetry.getBlockCounter(); }

    //==============================================================================
    // Derived sizes and running state, for the processor, tools and tests
    // (audio thread or after processing only).
    std::int32_t getBaseDelaySamples() const noexcept { return baseDelaySamples; }
    float getSampleRate() const noexcept { return sampleRate; }
    std::size_t getTapeLengthSamples() const noexcept { return tape.getTapeLength(); }
    std::size_t getDryLengthSamples() const noexcept { return tape.getDryLength(); }
    double getLargestLagSamples() const noexcept { return tape.getLargestLagSamples(); }
    double getMotorSpeed() const noexcept { return motor.speed; }
    // How far the read head trailed the record head in the last frame, in samples.
    double getReadLagSamples() const noexcept { return static_cast<double> (tape.getWriteCount() - 1) - readHead.position; }
    bool isResyncing() const noexcept { return readHead.isResyncing(); }
    std::int32_t getCurrentProfile() const noexcept { return tone.machineEq.getCurrentProfile(); }
    bool isProfileCrossfading() const noexcept { return tone.machineEq.isCrossfading(); }
    std::uint64_t getDropoutTriggerCount() const noexcept { return dropouts.triggerCount; }
    std::uint32_t getRandomState() const noexcept { return random.getState(); }
    // Restarts the random sequence (hiss, drift, dropouts) from `seed`; the
    // engine otherwise starts every instance from XorShiftRandom::kSeed.
    // Message thread, before processing.
    void seedRandom (std::uint32_t seed) noexcept { random = XorShiftRandom (seed); }
    const EqSet& getPreparedEqSet (int profileIndex) const noexcept { return tone.machineEq.getPreparedSet (clampProfileIndex (profileIndex)); }

private:
    // Values derived from the settings once per block.
    struct BlockValues
    {
        float driveTarget = 0.6f;
        float biasTarget = 0.0f;
        HissAndBuzz::Targets hiss;
        float dropoutAmount = 0.0f;
        float dropoutChance = 0.0f; // per frame
        Crusher::Amounts crush;
        float wowScaleSamples = 0.0f;
        float flutterScaleSamples = 0.0f;
        float modulationFloorSamples = 0.0f;
    };

    Settings sanitiseSettings (const Settings& raw) noexcept;
    BlockValues computeBlockValues (const Settings& s) const noexcept;

    // The chunk's controls are handed over as restricted references: they never
    // alias the engine's own state, which can then stay in registers.
    void runControls (FrameControls& __restrict__ c, const Settings& s, const BlockValues& b, int frames,
                      float& lastModulation, float& blockPeak) noexcept;
    void runAudio (const FrameControls& __restrict__ c, float* left, float* right, int frames,
                   const BlockValues& b) noexcept;

    //==============================================================================
    Telemetry telemetry;

    float sampleRate = 44100.0f;
    std::int32_t baseDelaySamples = 353;

    TapeLines tape;
    TapeMotor motor;
    ReadHead readHead;
    WowFlutter wowFlutter;
    Dropouts dropouts;
    TapeSkip skip;
    HissAndBuzz hiss;
    ToneChain tone;
    Crusher crusher;
    OutputStage output;
    float controlCoefficient = 0.001f; // the tone and output controls' glide

    XorShiftRandom random;

    // The last finite value of every setting, used in place of a non-finite one.
    Settings lastGoodSettings;
};

} // namespace spoolwane
