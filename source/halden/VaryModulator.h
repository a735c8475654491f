#pragma once

#include "VaryBank.h"
#include "VaryClock.h"
#include "XorShift32.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace halden
{

// Vary: lets each continuous parameter wander inside its own random range in
// time with the song, and keeps the effective value (plain value with Vary
// applied) the product reads for every parameter. Amounts and the rate are
// set on the message thread; step() and parameterChanged() run on the audio
// thread and neither allocates nor locks.
class VaryModulator
{
public:
    VaryModulator();

    // Takes the processor's parameters, once, before any audio runs. Entry i
    // of `ranged` is parameter i as a ranged parameter, or null.
    void bind (const std::vector<juce::RangedAudioParameter*>& ranged, juce::AudioProcessorValueTreeState& state);

    // The effective value for float and integer parameters, the raw state
    // value for bool and choice ones; null for an unknown ID.
    const std::atomic<float>* getValuePointer (const char* id) const;

    // A parameter changed (any thread, the audio thread included).
    void parameterChanged (int index, float normalised) noexcept;

    // Writes every parameter's effective value for a block. `playHead` may be null.
    void step (int numSamples, double hostSampleRate, juce::AudioPlayHead* playHead) noexcept;

    int findIndex (const juce::String& parameterId) const;
    float getAmount (int index) const;
    void setAmount (int index, float amount);
    float getModulation (int index) const;
    int getRate() const;
    void setRate (int index);

    void seed (juce::uint32 seed) noexcept { random = XorShift32 (seed); }

    // The "VARY" child of a state tree: amounts by ID, and the rate unless it
    // is the default. write() replaces any earlier one.
    void write (juce::ValueTree& tree) const;
    // An invalid tree clears every amount and resets the rate.
    void restore (const juce::ValueTree& varyTree);

private:
    void recountActive() noexcept;
    float modulate (int index, float plainValue, float offset) const noexcept;
    void advanceOffsets (int numSamples, juce::AudioPlayHead* playHead) noexcept;

    VaryBank bank;
    VaryClock clock;
    XorShift32 random;
    std::array<std::atomic<float>, kMaxVaryParameters> offsets {};
    double lastHostSampleRate = 0.0;
    // True while no amount is set and the offsets and glide are cleared (audio thread only).
    bool resting = true;

    std::vector<std::atomic<float>*> rawValues;
    std::vector<std::unique_ptr<std::atomic<float>>> effectiveValues;
    std::vector<juce::RangedAudioParameter*> rangedParameters;
    // Per index: the range Vary modulates through (null when not modulated).
    std::vector<const juce::NormalisableRange<float>*> ranges;
};

} // namespace halden
