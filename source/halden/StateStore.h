#pragma once

#include "VaryModulator.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace halden
{

// Writes and reads the processor's state tree: root "PARAMS" with the
// parameters as plain values, the product's "EXTRA", "VARY", the program,
// the preset name and the random amount. Serves the host's state blocks,
// undo snapshots and user preset files. Also keeps the preset name and the
// random amount, which the host may read from its own thread while the
// message thread writes them.
class StateStore
{
public:
    // The product's own part of the state, saved under "EXTRA".
    struct ExtraState
    {
        std::function<void (juce::ValueTree&)> save;
        std::function<void (const juce::ValueTree&)> load;
    };

    // Entry i of `ranged` is parameter i or null; it is read at each call, so
    // it may be filled in after construction.
    StateStore (juce::AudioProcessorValueTreeState& state, const std::vector<juce::RangedAudioParameter*>& ranged,
                VaryModulator& vary, ExtraState extra);

    // The whole state with `program` as the current program.
    juce::ValueTree makeStateTree (int program) const;
    // Takes a state tree that has passed readStateBlock(): parameters (the
    // missing ones to their defaults), preset name, "EXTRA" and "VARY".
    void restore (const juce::ValueTree& restored);

    // The state tree without "randomAmount", "presetName" and "editorScale".
    juce::ValueTree makeSnapshot() const;
    // Sets every parameter from the tree (defaults for the missing ones), the
    // product's extra state and Vary.
    void applySnapshot (const juce::ValueTree& tree);
    // Same "EXTRA" and "VARY", and the same parameter values within 1e-5 of
    // their magnitude. Root properties are not compared.
    static bool snapshotsMatch (const juce::ValueTree& a, const juce::ValueTree& b);

    juce::String getCurrentPresetName() const;
    void setCurrentPresetName (const juce::String& name);

    float getRandomAmount() const;
    void setRandomAmount (float amount);

    // The scale the editor was last shown at, 1 when none was kept.
    float getEditorScale() const;
    void setEditorScale (float scale);

private:
    juce::ValueTree copyStateTree() const;
    void replaceExtraChild (juce::ValueTree& tree) const;

    juce::AudioProcessorValueTreeState& apvts;
    const std::vector<juce::RangedAudioParameter*>& rangedParameters;
    VaryModulator& vary;
    ExtraState extraState;

    // The host may save or restore on its own thread while the message thread
    // loads presets or edits the random amount. This guards the preset name and
    // the value-tree state's root (which a restore swaps out) for the
    // operations that touch them outside the value-tree state's own lock.
    // Never taken on the audio thread.
    juce::CriticalSection lock;
    juce::String currentPresetName { "Init" };
};

} // namespace halden
