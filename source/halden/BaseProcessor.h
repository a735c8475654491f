#pragma once

#include "FactoryPreset.h"
#include "ProgramList.h"
#include "Randomizer.h"
#include "StateStore.h"
#include "UndoHistory.h"
#include "UserPresetEntry.h"
#include "UserPresetStore.h"
#include "VaryBank.h"
#include "VaryModulator.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace halden
{

// The processor base shared by every product of the framework: parameters
// from a table, the per-block processing frame and host questions. Programs,
// state, user presets, randomize, undo and Vary each live in a collaborator
// of their own (ProgramList, StateStore, UserPresetStore, Randomizer,
// UndoHistory, VaryModulator, HostNotifier); the base owns them, forwards its
// public operations to them and sequences multi-step actions as one undo step.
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
    // The host picks a program (its preset menu, a program change, a session
    // restore), on whatever thread it uses. Not the user's edit: the values
    // reach the host as the processor's own changes, never as gestures, and
    // the host is not asked to re-read anything from inside its call.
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

    //==============================================================================
    // Programs and user presets (message thread).

    // The user picks a program in the plug-in's own editor: one undo step, and
    // every value reaches the host as a gesture, as a knob turn would.
    void loadProgramFromEditor (int index);

    // The name of the last loaded program or user preset, or the name a preset
    // was last saved under.
    juce::String getCurrentPresetName() const;

    // <documents>/Pellam Quennet/Presets/Spoolwane; it need not exist.
    static juce::File getPresetFolder();
    // Points getPresetFolder() somewhere else (a scratch folder in tests); an
    // empty File restores the real location.
    static void setPresetFolderForTesting (const juce::File& folder);

    // Every "*.pqpreset" below the preset folder, sorted by category then name
    // with digit runs compared as numbers.
    std::vector<UserPresetEntry> listUserPresets() const;
    // Writes the current sound as <folder>[/<category>]/<name>.pqpreset. The
    // category "User" or an empty one means the preset folder itself. Names are
    // made into single, legal path components, so nothing is ever written
    // outside the preset folder. The file replaces any earlier preset of that
    // name only once complete and on the disk, so a failed write leaves that
    // preset whole. Succeeds when the preset is on disk; only then does the
    // name become the current preset name and listeners hear of it. A failure
    // says why, in the system's words ("No space left on device").
    juce::Result saveUserPreset (const juce::String& name, const juce::String& category);
    // The file saveUserPreset would write; empty for a name with nothing legal.
    juce::File getUserPresetFile (const juce::String& name, const juce::String& category) const;
    // Undoable; true when the file was read and applied.
    bool loadUserPreset (const juce::File& file);

    //==============================================================================
    // Randomize and undo (message thread).

    // How far randomize moves each control, 0..1 of its travel.
    float getRandomAmount() const;
    void setRandomAmount (float amount);

    void randomize();
    void randomizeSection (const juce::StringArray& parameterIds);
    void addRandomizeExclusions (std::initializer_list<const char*> ids);
    bool isRandomizable (const juce::String& parameterId) const;

    // Records the current state unless it matches the current history entry.
    // Does nothing off the message thread.
    void pushHistory();
    // Runs an action as one undo step and tells listeners.
    void performUndoable (std::function<void()> action);
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;

    // The scale the editor was last shown at (kept in the host's state, not in
    // snapshots or presets); 1 when none was kept.
    float getEditorScale() const;
    void setEditorScale (float scale);

    // The state tree without "randomAmount" and "presetName": parameters as
    // plain values, "EXTRA" and "VARY".
    juce::ValueTree makeSnapshot() const;
    // Sets every parameter from the tree (defaults for the missing ones), the
    // product's extra state and Vary. Leaves program, name and random amount.
    void applySnapshot (const juce::ValueTree& tree);
    // Same "EXTRA" and "VARY", and the same parameter values within 1e-5 of
    // their magnitude. Root properties are not compared.
    static bool snapshotsMatch (const juce::ValueTree& a, const juce::ValueTree& b);

    //==============================================================================
    // Vary.

    // The parameter index Vary can modulate for this ID, or -1 (bool and choice
    // parameters, unknown IDs).
    int findVaryIndex (const juce::String& parameterId) const;
    // 0..0.5 of the knob travel; 0 for indices Vary cannot modulate.
    float getVaryAmount (int index) const;
    void setVaryAmount (int index, float amount);
    // The offset currently applied, -1..1 before scaling by the amount.
    float getVaryModulation (int index) const;
    // Index into rateDivisions().
    int getVaryRate() const;
    void setVaryRate (int index);
    static const std::vector<RateDivision>& rateDivisions();

    // Restarts the Vary random sequence (a zero seed is replaced, xorshift
    // cannot leave zero). Construction seeds from the high-resolution clock;
    // offline renders can call this for repeatable output.
    void seedVaryRandom (juce::uint32 seed) noexcept;

protected:
    // Writes every parameter's effective value for this block.
    void runVaryStep (int numSamples) noexcept;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    void resetHistoryToCurrentState();
    void applyProgram (int index, bool asGestures);
    // Tells the host the user loaded a program in the editor, so it re-reads
    // the values the client has just handed it; nothing off the message
    // thread, where the client carries the values as output changes instead.
    void tellHostOfUserProgram();

    juce::AudioProcessorValueTreeState apvts;
    juce::String description;
    juce::Colour accentColour;
    double tailSeconds = 0.0;

    // Parameter i as a ranged parameter (null otherwise), so the audio and host
    // threads never need a cast. Filled once in the constructor.
    std::vector<juce::RangedAudioParameter*> rangedParameters;

    VaryModulator vary;
    ProgramList programs;
    StateStore state;
    UndoHistory history { state };
    Randomizer randomizer;
    UserPresetStore userPresets;

    JUCE_DECLARE_WEAK_REFERENCEABLE (BaseProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseProcessor)
};

} // namespace halden
