#pragma once

#include "Lv2PlayHead.h"
#include "Lv2PortLayout.h"

#include "halden/BaseProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

namespace spoolwane::lv2
{

// One LV2 instance: the product's processor behind control ports. Each run()
// reads the parameter ports and applies a value the host has changed since the
// last block (a port the host leaves alone never overrides what the editor,
// a program or a restored state set), then processes in blocks of at most the
// prepared size, so hosts that give no block bounds (lv2apply) work too.
class Lv2Plugin
{
public:
    // `map` may be null: hosts without it get no tempo and no state.
    Lv2Plugin (double sampleRateHz, int maxBlockSize, const LV2_URID_Map* map);
    ~Lv2Plugin();

    void connect (std::uint32_t port, void* data) noexcept;
    // Starts from the values on the ports, with nothing gliding towards them:
    // a render with `mix` at 0 is dry from its first sample.
    void activate();
    void run (std::uint32_t numSamples) noexcept;

    LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    halden::BaseProcessor& getProcessor() noexcept { return *processor; }

    // The value the host last gave parameter `index` through its port, in
    // plain units (the port's default before it gave one); any thread.
    float getHostValue (std::size_t index) const noexcept;

    // Tells the processor's listeners (its state tree, the editor) of the
    // values run() took from the ports since the last call. Not the audio
    // thread: the listeners lock.
    void publishHostValues();

private:
    void applyPorts() noexcept;
    void readControlEvents() noexcept;

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::shared_ptr<void> messageThread; // see Lv2MessageLoop.h
    std::unique_ptr<halden::BaseProcessor> processor;
    std::vector<juce::RangedAudioParameter*> parameters;
    std::vector<std::atomic<float>*> rawValues;
    std::optional<Lv2PlayHead> playHead;

    std::array<const float*, 2> audioIn {};
    std::array<float*, 2> audioOut {};
    const LV2_Atom_Sequence* controlIn = nullptr;
    float* latencyOut = nullptr;
    std::array<const float*, kNumParameters> parameterPorts {};
    std::array<std::atomic<float>, kNumParameters> hostValues {};
    std::array<std::atomic<bool>, kNumParameters> unpublished {};

    juce::AudioBuffer<float> scratch;
    juce::MidiBuffer noMidi;
    int maxBlock = 0;
    double sampleRate = 0.0;
    LV2_URID stateKey = 0, programKey = 0, stringType = 0, intType = 0;

    JUCE_DECLARE_NON_COPYABLE (Lv2Plugin)
};

} // namespace spoolwane::lv2
