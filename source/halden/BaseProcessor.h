#pragma once

#include "FactoryPreset.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <set>
#include <vector>

namespace halden
{

// The processor base shared by every product of the framework: parameters
// from a table, the per-block processing frame, host questions, programs,
// state, presets, randomize/undo and Vary.
class BaseProcessor : public juce::AudioProcessor,
                      public juce::ChangeBroadcaster,
                      private juce::AudioProcessorParameter::Listener
{
public:
    BaseProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout, const juce::String& description,
                   juce::Colour accentColour, std::vector<FactoryPreset> factoryPresets, double tailSeconds);
    ~BaseProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return tailSeconds; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return nullptr; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // Product hooks.
    virtual void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;
    virtual void saveExtraState (juce::ValueTree& extra) { juce::ignoreUnused (extra); }
    virtual void loadExtraState (const juce::ValueTree& extra) { juce::ignoreUnused (extra); }
    virtual void reservedHook() {}
    virtual void programLoaded (int index) { juce::ignoreUnused (index); }

    //==============================================================================
    // The value the product reads for a float or integer parameter (its plain
    // value with Vary applied), or the raw state value for bool and choice
    // parameters; null for an unknown ID. Valid for the processor's lifetime
    // and safe to read on the audio thread.
    const std::atomic<float>* getValuePointer (const char* id) const;

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return apvts; }
    const juce::String& getDescription() const noexcept { return description; }
    juce::Colour getAccentColour() const noexcept { return accentColour; }

protected:
    // Writes every parameter's effective value for this block.
    void runVaryStep (int numSamples);

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    std::vector<std::atomic<float>*> rawValues;
    std::vector<std::unique_ptr<std::atomic<float>>> effectiveValues;

    juce::AudioProcessorValueTreeState apvts;

    juce::String description;
    juce::Colour accentColour;
    std::vector<FactoryPreset> factoryPresets;
    int currentProgram = 0;
    juce::String currentPresetName { "Init" };
    double tailSeconds = 0.0;
    std::set<juce::String> randomizeExclusions;

    JUCE_DECLARE_WEAK_REFERENCEABLE (BaseProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseProcessor)
};

} // namespace halden
