#pragma once

#include "SoakAudioThreads.h"
#include "SoakOptions.h"
#include "SoakSummary.h"
#include "Vst3SoakVoice.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

class Vst3EditorCycle;

// The VST3 instances, their audio threads and what the message thread last
// set on each (the values every saved state must give back). A spare
// instance that never processes in the loop reads states back: a state is
// what another instance restores from it.
class Vst3SoakSession
{
public:
    using Values = std::vector<float>;

    Vst3SoakSession (const SoakOptions& options, SoakSummary& summary);
    ~Vst3SoakSession();

    bool load (const juce::String& bundle, std::string& error);
    void run (bool withEditors);

    // For the editor cycle.
    std::size_t size() const noexcept { return voices.size(); }
    Vst3SoakVoice& voice (std::size_t i) { return *voices[i]; }
    Values& expected (std::size_t i) { return mirror[i]; }
    Values savedValues (std::size_t i);
    // A description of the first difference, empty when equal.
    std::string difference (const Values& saved, const Values& wanted) const;
    std::vector<std::size_t> randomizeExcluded() const;
    void pump (int milliseconds);
    // How much more heap an instance may come to hold than when it was made.
    std::uint64_t instanceGrowthBytes() const noexcept { return growthPerInstance; }
    SoakSummary& report() noexcept { return summary; }

private:
    static juce::Array<juce::AudioProcessorParameter*> productParameters (juce::AudioPluginInstance& instance);
    Values readBack (const juce::MemoryBlock& state);
    std::uint64_t measureGrowthPerInstance();
    void settle (std::size_t i);
    std::size_t pickInstance (int lockedByEditor);

    void automate (int lockedByEditor);
    void pickProgram (int lockedByEditor);
    void copyState (int lockedByEditor);
    void changeFormat (int lockedByEditor);
    void checkState (std::size_t i);

    const SoakOptions& options;
    SoakSummary& summary;
    juce::AudioPluginFormatManager formats;
    std::vector<std::unique_ptr<Vst3SoakVoice>> voices;
    std::unique_ptr<juce::AudioPluginInstance> checker;
    std::vector<Values> mirror;
    std::vector<Values> programValues;
    std::vector<int> currentProgram; // per instance, as the plug-in has it
    std::unique_ptr<SoakAudioThreads> threads;
    std::mt19937 random { 20261214u };
    std::uint64_t growthPerInstance = 0;
};
