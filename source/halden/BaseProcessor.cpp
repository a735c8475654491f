#include "BaseProcessor.h"
#include "ProcessorConstants.h"
#include "halden/editor/GenericEditor.h"

namespace halden
{

namespace
{
// Mixed into the counter's low bits so that a counter read soon after boot
// (few bits set) still starts the Vary generator from a well-spread state.
constexpr juce::uint32 kVarySeedMix = 0x5BD1E995u;
} // namespace

BaseProcessor::BaseProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout,
                              const juce::String& descriptionText, juce::Colour accent,
                              std::vector<FactoryPreset> presets, double tail)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, state_ids::root, std::move (layout)),
      description (descriptionText),
      accentColour (accent),
      tailSeconds (tail)
{
    seedVaryRandom (static_cast<juce::uint32> (juce::Time::getHighResolutionTicks()) ^ kVarySeedMix);

    factoryPresets.push_back ({ "Init", {} });
    for (auto& preset : presets)
        factoryPresets.push_back (std::move (preset));

    randomizeExclusions = { "output", "gain", "volume", "mix" };
    apvts.state.setProperty (state_ids::randomAmount, static_cast<double> (kDefaultRandomAmount), nullptr);

    registerVaryParameters();

    for (auto* parameter : getParameters())
    {
        std::atomic<float>* raw = nullptr;
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged != nullptr)
            raw = apvts.getRawParameterValue (ranged->getParameterID());

        rawValues.push_back (raw);
        rangedParameters.push_back (raw != nullptr ? ranged : nullptr);
        effectiveValues.push_back (std::make_unique<std::atomic<float>> (raw != nullptr ? raw->load() : 0.0f));
        parameter->addListener (this);
    }

    // The restore hands a weak reference to the message thread from whatever
    // thread the host uses; creating the shared master now keeps that
    // first-use construction off those threads.
    juce::WeakReference<BaseProcessor> { this };
}

BaseProcessor::~BaseProcessor()
{
    for (auto* parameter : getParameters())
        parameter->removeListener (this);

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
    const auto input = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
           && (input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono());
}

const std::atomic<float>* BaseProcessor::getValuePointer (const char* id) const
{
    const auto& parameters = getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        if (ranged == nullptr || ranged->getParameterID() != id)
            continue;

        const bool discrete = dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr
                              || dynamic_cast<juce::AudioParameterChoice*> (ranged) != nullptr;
        return discrete ? rawValues[(size_t) i] : effectiveValues[(size_t) i].get();
    }
    return nullptr;
}

void BaseProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    // May run on the audio thread under host automation: no casts, no locks.
    if (parameterIndex < 0 || (size_t) parameterIndex >= effectiveValues.size())
        return;

    auto* ranged = rangedParameters[(size_t) parameterIndex];
    if (ranged == nullptr)
        return;

    float value = ranged->convertFrom0to1 (newValue);
    if (parameterIndex < kMaxVaryParameters)
        value = modulate (parameterIndex, value, varyOffsets[(size_t) parameterIndex].load (std::memory_order_relaxed));

    effectiveValues[(size_t) parameterIndex]->store (value, std::memory_order_relaxed);
}

void BaseProcessor::tellHost (bool programChanged)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
    {
        if (programChanged)
            updateHostDisplay (ChangeDetails().withProgramChanged (true));
        return;
    }

    if (programChanged)
        hostProgramChangePending = true;

    const auto ticket = hostNoticeTicket.fetch_add (1) + 1;
    juce::MessageManager::callAsync ([weak = juce::WeakReference<BaseProcessor> (this), ticket] {
        if (auto* processor = weak.get())
            processor->finishHostNotice (ticket);
    });
}

void BaseProcessor::finishHostNotice (juce::uint32 ticket)
{
    if (ticket != hostNoticeTicket.load())
        return;

    // Announcing a value again is harmless to everything that listens, and it
    // is how the VST3 client learns it on this thread: straight into the
    // controller and on to the host.
    for (auto* ranged : rangedParameters)
    {
        if (ranged == nullptr)
            continue;

        ranged->beginChangeGesture();
        ranged->setValueNotifyingHost (ranged->getValue());
        ranged->endChangeGesture();
    }

    if (hostProgramChangePending.exchange (false))
        updateHostDisplay (ChangeDetails().withProgramChanged (true));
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
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
    }
    else if (! buffer.hasBeenCleared())
    {
        for (int ch = ins; ch < juce::jmin (outs, channels); ++ch)
            buffer.clear (ch, 0, buffer.getNumSamples());
    }

    if (channels < 2)
        return;

    runVaryStep (buffer.getNumSamples());
    processAudio (buffer, midi);
}

} // namespace halden
