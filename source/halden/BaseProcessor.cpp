/*
 * Runs a plug-in's parameters, audio blocks, programs, saved state and undo steps by passing each
 * job to a member object and fixing the order in which they act. Host and editor calls arrive on
 * different threads: processBlock fixes up the channels, steps Vary and then calls the product's
 * processAudio, while edits change the state between two history pushes. The parameter index is
 * shared by the listener callback, rangedParameters and Vary, so the constructor must fill that
 * vector before it binds Vary. Change messages tell listeners such as an editor to read the state
 * again.
 */
#include "BaseProcessor.h"

#include "HostThreadHop.h"
#include "ProcessorConstants.h"
#include "SafeXml.h"
#include "halden/editor/GenericEditor.h"

namespace halden
{

// Members are initialised in the order the class declares them, not the order listed here. state
// is built from apvts, rangedParameters and vary, so those three must stay declared ahead of it,
// and history, built from state, after it. The two lambdas capture this, so a call made once the
// product is constructed reaches its override of the extra-state hooks.
BaseProcessor::BaseProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout,
                              const juce::String& descriptionText, juce::Colour accent,
                              std::vector<FactoryPreset> presets, double tail)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, state_ids::root, std::move (layout)),
      description (descriptionText),
      accentColour (accent),
      tailSeconds (tail),
      programs (std::move (presets)),
      state (apvts, rangedParameters, vary,
             { [this] (juce::ValueTree& extra) { saveExtraState (extra); },
               [this] (const juce::ValueTree& extra) { loadExtraState (extra); } })
{
    for (auto* parameter : getParameters())
    {
        // A parameter that does not qualify still takes a slot, as null, so that positions match
        // JUCE's parameter indices. With a ranged, an unranged and a ranged parameter the vector
        // is { p0, null, p2 }, and index 2 still finds p2.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        // The null test must come first because the ID is read through ranged. A ranged parameter
        // that apvts does not manage has no raw value and also becomes null.
        const bool hasValue = ranged != nullptr && apvts.getRawParameterValue (ranged->getParameterID()) != nullptr;
        rangedParameters.push_back (hasValue ? ranged : nullptr);
    }

    // Must follow the loop, which gives the vector its entries.
    vary.bind (rangedParameters, apvts);

    // Listening starts after bind, so no callback reaches vary before it knows the parameters.
    for (auto* parameter : getParameters())
        parameter->addListener (this);

    // The restore hands a weak reference to the message thread from whatever
    // thread the host uses; creating the shared master now keeps that
    // first-use construction off those threads.
    juce::WeakReference<BaseProcessor> { this };
}

BaseProcessor::~BaseProcessor()
{
    // The parameters belong to the juce::AudioProcessor base and outlive this class's members, so
    // they must not keep a pointer to this listener.
    for (auto* parameter : getParameters())
        parameter->removeListener (this);

    // Turns outstanding weak references null, so a history reset still queued by
    // setStateInformation does nothing.
    masterReference.clear();
}

const juce::String BaseProcessor::getName() const
{
    return JucePlugin_Name;
}

juce::AudioProcessorEditor* BaseProcessor::createEditor()
{
    // Products with an editor of their own override this.
    return new GenericEditor (*this);
}

bool BaseProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Mono to stereo and stereo to stereo pass; a mono output or a disabled input is refused.
    const auto input = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
           && (input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono());
}

const std::atomic<float>* BaseProcessor::getValuePointer (const char* id) const
{
    return vary.getValuePointer (id);
}

void BaseProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    // JUCE may call this synchronously on the audio thread, so what it reaches must not block.
    // newValue is normalised, 0..1.
    vary.parameterChanged (parameterIndex, newValue);
}

void BaseProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Flush-to-zero and denormals-are-zero for the whole block, the product's
    // processing included; the caller's control word comes back on exit.
    const juce::ScopedNoDenormals noDenormals;

    const int ins = getTotalNumInputChannels();
    const int outs = getTotalNumOutputChannels();
    const int channels = buffer.getNumChannels();

    if (ins == 1 && channels > 1)
    {
        // A mono input fills only channel 0; the copy gives the product the same signal on both
        // sides.
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
    }
    else if (! buffer.hasBeenCleared())
    {
        // Output channels without an input may hold leftover samples. With two inputs and two
        // outputs the loop runs zero times.
        for (int ch = ins; ch < juce::jmin (outs, channels); ++ch)
            buffer.clear (ch, 0, buffer.getNumSamples());
    }

    // The product is promised two channels. A narrower buffer returns here, and Vary does not
    // advance for that block either.
    if (channels < 2)
        return;

    // Comes before processAudio so that the values read through getValuePointer are this block's.
    runVaryStep (buffer.getNumSamples());
    processAudio (buffer, midi);
}

void BaseProcessor::runVaryStep (int numSamples) noexcept
{
    // JUCE allows the play head to be queried only during processBlock, so call this from there;
    // the pointer may be null.
    vary.step (numSamples, getSampleRate(), getPlayHead());
}

//==============================================================================
// Programs.
int BaseProcessor::getNumPrograms()
{
    return programs.size();
}

int BaseProcessor::getCurrentProgram()
{
    return programs.getCurrent();
}

const juce::String BaseProcessor::getProgramName (int index)
{
    return programs.getName (index);
}

void BaseProcessor::setCurrentProgram (int index)
{
    if (! programs.contains (index))
        return;

    // An undo step where there is a history to keep (the message thread); the
    // host gets the values as output changes, and the program-change
    // parameter is the host's own, already set.
    history.push();
    runOffMessageThread ([this, index] { applyProgram (index, false); });
    history.push();
    // Posts an asynchronous message: listeners run later on the message thread, not inside the
    // host's call.
    sendChangeMessage();
}

void BaseProcessor::loadProgramFromEditor (int index)
{
    if (! programs.contains (index))
        return;

    history.push();
    applyProgram (index, true);
    history.push();
    tellHostOfUserProgram();
    sendChangeMessage();
}

void BaseProcessor::applyProgram (int index, bool asGestures)
{
    programs.setCurrent (index);
    state.setCurrentPresetName (programs.getName (index));
    programs.apply (index, rangedParameters, asGestures);
    // The hook runs once the program's values are applied but before Vary is restored, so a
    // product should not rely on Vary settings it makes there.
    programLoaded (index);
    vary.restore ({});
}

void BaseProcessor::tellHostOfUserProgram()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    // With no message manager at all the host is still told; only a call from another thread is
    // dropped.
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
}

//==============================================================================
// State.
void BaseProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Emptied first, so a tree that yields no XML leaves an empty block rather than old bytes.
    destData.reset();
    if (auto xml = state.makeStateTree (programs.getCurrent()).createXml())
        copyXmlToBinary (*xml, destData);
}

void BaseProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto reading = readStateBlock (data, sizeInBytes);
    // A refused block returns before anything is touched: parameters, program and history stay as
    // they were.
    if (reading.refusal != StateRefusal::none)
        return;

    state.restore (reading.tree);
    // Sets the index without applyProgram, which would overwrite the values just restored. A tree
    // without the property selects program 0.
    programs.setCurrent ((int) reading.tree.getProperty (state_ids::preset, 0));

    // The history belongs to the message thread; the host may restore from any
    // thread, and may delete the processor before the call runs.
    juce::MessageManager::callAsync ([weak = juce::WeakReference<BaseProcessor> (this)] {
        if (auto* processor = weak.get())
            processor->resetHistoryToCurrentState();
    });
}

juce::ValueTree BaseProcessor::makeSnapshot() const
{
    return state.makeSnapshot();
}

void BaseProcessor::applySnapshot (const juce::ValueTree& tree)
{
    state.applySnapshot (tree);
}

bool BaseProcessor::snapshotsMatch (const juce::ValueTree& a, const juce::ValueTree& b)
{
    return StateStore::snapshotsMatch (a, b);
}

float BaseProcessor::getEditorScale() const
{
    return state.getEditorScale();
}

void BaseProcessor::setEditorScale (float scale)
{
    state.setEditorScale (scale);
}

juce::String BaseProcessor::getCurrentPresetName() const
{
    return state.getCurrentPresetName();
}

//==============================================================================
// User presets.
juce::File BaseProcessor::getPresetFolder()
{
    return UserPresetStore::getFolder();
}

void BaseProcessor::setPresetFolderForTesting (const juce::File& folder)
{
    UserPresetStore::setFolderForTesting (folder);
}

std::vector<UserPresetEntry> BaseProcessor::listUserPresets() const
{
    return userPresets.list();
}

juce::Result BaseProcessor::saveUserPreset (const juce::String& name, const juce::String& category)
{
    if (auto saved = userPresets.save (name, category, state.makeSnapshot()); saved.failed())
        return saved;

    // Keeps the typed name without surrounding spaces, whereas loadUserPreset takes it from the
    // file, so the two can differ where the name was altered to be legal.
    state.setCurrentPresetName (name.trim());
    sendChangeMessage();
    return juce::Result::ok();
}

juce::File BaseProcessor::getUserPresetFile (const juce::String& name, const juce::String& category) const
{
    return userPresets.fileFor (name, category);
}

bool BaseProcessor::loadUserPreset (const juce::File& file)
{
    const auto tree = userPresets.read (file);
    // Leaves before performUndoable, so an unreadable file adds no undo step.
    if (! tree.isValid())
        return false;

    performUndoable ([this, &tree, &file] {
        state.applySnapshot (tree);
        state.setCurrentPresetName (file.getFileNameWithoutExtension());
    });
    return true;
}

//==============================================================================
// Randomize and undo.
float BaseProcessor::getRandomAmount() const
{
    return state.getRandomAmount();
}

void BaseProcessor::setRandomAmount (float amount)
{
    state.setRandomAmount (amount);
}

void BaseProcessor::addRandomizeExclusions (std::initializer_list<const char*> ids)
{
    randomizer.addExclusions (ids);
}

bool BaseProcessor::isRandomizable (const juce::String& parameterId) const
{
    return randomizer.isRandomizable (parameterId);
}

void BaseProcessor::randomize()
{
    const float amount = getRandomAmount();
    performUndoable ([this, amount] { randomizer.randomize (rangedParameters, amount); });
}

void BaseProcessor::randomizeSection (const juce::StringArray& parameterIds)
{
    const float amount = getRandomAmount();
    // Capturing the caller's list by reference works because performUndoable runs the action
    // before it returns.
    performUndoable ([this, amount, &parameterIds] { randomizer.randomize (rangedParameters, amount, &parameterIds); });
}

void BaseProcessor::pushHistory()
{
    history.push();
}

void BaseProcessor::performUndoable (std::function<void()> action)
{
    // Saves edits not yet recorded, so undo returns to them. If the history ends at A, the knobs
    // now stand at B and the action makes C, it becomes A, B, C and one undo gives B.
    history.push();
    // Calling an empty std::function would throw.
    if (action != nullptr)
        action();
    history.push();
    sendChangeMessage();
}

void BaseProcessor::undo()
{
    history.undo();
    // Sent even when there was nothing to undo.
    sendChangeMessage();
}

void BaseProcessor::redo()
{
    history.redo();
    sendChangeMessage();
}

bool BaseProcessor::canUndo() const
{
    return history.canUndo();
}

bool BaseProcessor::canRedo() const
{
    return history.canRedo();
}

void BaseProcessor::resetHistoryToCurrentState()
{
    history.reset();
    sendChangeMessage();
}

//==============================================================================
// Vary.
int BaseProcessor::findVaryIndex (const juce::String& parameterId) const
{
    return vary.findIndex (parameterId);
}

float BaseProcessor::getVaryAmount (int index) const
{
    return vary.getAmount (index);
}

void BaseProcessor::setVaryAmount (int index, float amount)
{
    vary.setAmount (index, amount);
}

float BaseProcessor::getVaryModulation (int index) const
{
    return vary.getModulation (index);
}

int BaseProcessor::getVaryRate() const
{
    return vary.getRate();
}

void BaseProcessor::setVaryRate (int index)
{
    vary.setRate (index);
}

const std::vector<RateDivision>& BaseProcessor::rateDivisions()
{
    // Built once, on first use, in the order of kVaryRates; the reference stays valid for later
    // callers.
    static const std::vector<RateDivision> divisions = [] {
        std::vector<RateDivision> list;
        for (const auto& rate : kVaryRates)
            list.push_back ({ rate.label, rate.beats });
        return list;
    }();
    return divisions;
}

void BaseProcessor::seedVaryRandom (juce::uint32 seed) noexcept
{
    vary.seed (seed);
}

} // namespace halden
