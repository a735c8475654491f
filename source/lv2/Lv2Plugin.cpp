#include "Lv2MessageLoop.h"

#include "Lv2Plugin.h"

#include "halden/ProcessorConstants.h"

#include "AtomUtil.h"

#include <cmath>
#include <cstring>
#include <limits>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace spoolwane::lv2
{

namespace
{
// Hosts that state no block bound get blocks of this many samples at most;
// longer runs are processed in pieces.
constexpr int kDefaultMaxBlock = 4096;

std::unique_ptr<halden::BaseProcessor> createProcessor()
{
    // The editor sizes itself for a host's window by the wrapper type.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return std::unique_ptr<halden::BaseProcessor> (dynamic_cast<halden::BaseProcessor*> (created.release()));
}
} // namespace

Lv2Plugin::Lv2Plugin (double sampleRateHz, int maxBlockSize, const LV2_URID_Map* map)
    : messageThread (std::make_shared<juce::SharedResourcePointer<juce::MessageThread>>()),
      processor (createProcessor()),
      maxBlock (maxBlockSize > 0 ? maxBlockSize : kDefaultMaxBlock),
      sampleRate (sampleRateHz)
{
    jassert (processor != nullptr);
    for (std::size_t i = 0; i < kNumParameters; ++i)
    {
        auto* parameter = processor->getValueTreeState().getParameter (kParameterTable[i].id);
        parameters.push_back (parameter);
        rawValues.push_back (processor->getValueTreeState().getRawParameterValue (kParameterTable[i].id));
        // Ports still at the defaults the description gives them say nothing,
        // so a state restored before the first block (a session from 1.0.0,
        // which had no ports) is not overwritten by them.
        hostValues[i].store (kParameterTable[i].defaultValue);
        jassert (parameters.back() != nullptr && rawValues.back() != nullptr);
    }

    if (map != nullptr)
    {
        playHead.emplace (*map, sampleRateHz);
        processor->setPlayHead (&*playHead);
        stateKey = map->map (map->handle, kStateKeyUri);
        programKey = map->map (map->handle, kProgramKeyUri);
        stringType = map->map (map->handle, LV2_ATOM__String);
        intType = map->map (map->handle, LV2_ATOM__Int);
    }

    processor->setPlayConfigDetails (2, 2, sampleRateHz, maxBlock);
    processor->prepareToPlay (sampleRateHz, maxBlock);
    scratch.setSize (2, maxBlock);
}

Lv2Plugin::~Lv2Plugin()
{
    processor->releaseResources();
    processor.reset();
}

void Lv2Plugin::activate()
{
    applyPorts();
    publishHostValues();
    processor->prepareToPlay (sampleRate, maxBlock);
}

void Lv2Plugin::connect (std::uint32_t port, void* data) noexcept
{
    if (port == kAudioInLeft || port == kAudioInRight)
        audioIn[port - kAudioInLeft] = static_cast<const float*> (data);
    else if (port == kAudioOutLeft || port == kAudioOutRight)
        audioOut[port - kAudioOutLeft] = static_cast<float*> (data);
    else if (port == kControlIn)
        controlIn = static_cast<const LV2_Atom_Sequence*> (data);
    else if (port == kLatencyOut)
        latencyOut = static_cast<float*> (data);
    else if (isParameterPort (port))
        parameterPorts[parameterOfPort (port)] = static_cast<const float*> (data);
}

float Lv2Plugin::getHostValue (std::size_t index) const noexcept
{
    return index < kNumParameters ? hostValues[index].load (std::memory_order_relaxed)
                                  : std::numeric_limits<float>::quiet_NaN();
}

void Lv2Plugin::applyPorts() noexcept
{
    for (std::size_t i = 0; i < kNumParameters; ++i)
    {
        const float* port = parameterPorts[i];
        if (port == nullptr)
            continue;
        const float value = *port;
        if (! std::isfinite (value) || value == hostValues[i].load (std::memory_order_relaxed))
            continue;
        hostValues[i].store (value, std::memory_order_relaxed);

        // The parameter and the value the processor reads, both plain stores;
        // the listeners hear of it later, off this thread (publishHostValues).
        auto* parameter = parameters[i];
        const float normalised = parameter->convertTo0to1 (juce::jlimit (kParameterTable[i].min, kParameterTable[i].max, value));
        parameter->setValue (normalised);
        rawValues[i]->store (parameter->convertFrom0to1 (normalised), std::memory_order_relaxed);
        unpublished[i].store (true, std::memory_order_release);
    }
}

void Lv2Plugin::readControlEvents() noexcept
{
    if (controlIn == nullptr || ! playHead.has_value())
        return;
    // The functions behind LV2_ATOM_SEQUENCE_FOREACH, spelt out: the macro's
    // C declaration warns in C++.
    for (auto* event = lv2_atom_sequence_begin (&controlIn->body);
         ! lv2_atom_sequence_is_end (&controlIn->body, controlIn->atom.size, event);
         event = lv2_atom_sequence_next (event))
        playHead->read (event->body);
}

void Lv2Plugin::run (std::uint32_t numSamples) noexcept
{
    applyPorts();
    readControlEvents();

    const bool inOutputs = audioOut[0] != nullptr && audioOut[1] != nullptr && audioOut[0] != audioOut[1]
                           && audioOut[0] != audioIn[1] && audioOut[1] != audioIn[0];

    for (std::uint32_t done = 0; done < numSamples;)
    {
        const int n = (int) std::min<std::uint32_t> ((std::uint32_t) maxBlock, numSamples - done);
        // The processor works in place in the host's outputs, so the audio is
        // copied once; an input in its own output's buffer is not copied at
        // all. Outputs that are missing, shared or lie over the other
        // channel's input (LV2 buffers are either one or apart) work in the
        // scratch buffer instead and are copied out afterwards.
        float* channels[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            float* const out = inOutputs ? audioOut[(size_t) ch] + done : scratch.getWritePointer (ch);
            const float* const in = audioIn[(size_t) ch] != nullptr ? audioIn[(size_t) ch] + done : nullptr;
            if (in == nullptr)
                std::memset (out, 0, sizeof (float) * (size_t) n);
            else if (in != out)
                std::memcpy (out, in, sizeof (float) * (size_t) n);
            channels[ch] = out;
        }
        juce::AudioBuffer<float> block (channels, 2, n);
        processor->processBlock (block, noMidi);
        if (! inOutputs)
            for (int ch = 0; ch < 2; ++ch)
                if (audioOut[(size_t) ch] != nullptr)
                    std::memcpy (audioOut[(size_t) ch] + done, channels[ch], sizeof (float) * (size_t) n);

        if (playHead.has_value())
            playHead->advance (n);
        done += (std::uint32_t) n;
    }

    if (latencyOut != nullptr)
        *latencyOut = (float) processor->getLatencySamples();
}

void Lv2Plugin::publishHostValues()
{
    auto& state = processor->getValueTreeState();
    for (std::size_t i = 0; i < kNumParameters; ++i)
    {
        if (! unpublished[i].exchange (false, std::memory_order_acquire))
            continue;
        // The tree first: the value-tree state takes a tree value equal to the
        // one it holds without a word, and the state saved next reads the tree.
        auto* parameter = parameters[i];
        const float plain = rawValues[i]->load (std::memory_order_relaxed);
        auto child = state.state.getChildWithProperty (halden::state_ids::id, parameter->getParameterID());
        if (child.isValid())
            child.setProperty (halden::state_ids::value, plain, nullptr);
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
    }
}

//==============================================================================
LV2_State_Status Lv2Plugin::save (LV2_State_Store_Function store, LV2_State_Handle handle)
{
    if (stateKey == 0)
        return LV2_STATE_ERR_NO_FEATURE;
    publishHostValues();

    // The block the VST3 saves, written as 1.0.0 wrote it, so sessions move
    // freely between this build and that one.
    juce::MemoryBlock block;
    processor->getStateInformation (block);
    const auto text = block.toBase64Encoding();
    return store (handle, stateKey, text.toRawUTF8(), text.getNumBytesAsUTF8() + 1, stringType,
                  LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2Plugin::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (stateKey == 0)
        return LV2_STATE_ERR_NO_FEATURE;

    // Values run() took from the ports reach the tree first: a restore that
    // names a program sets only what differs from the running values, so a
    // value left unpublished would stay stale in every later save. Published
    // now, they cannot land on top of what the restore brings either.
    publishHostValues();

    std::size_t size = 0;
    std::uint32_t type = 0, flags = 0;

    // The factory presets in the bundle name their program.
    if (const void* program = retrieve (handle, programKey, &size, &type, &flags);
        program != nullptr && type == intType && size == sizeof (std::int32_t))
    {
        std::int32_t index = 0;
        std::memcpy (&index, program, sizeof index);
        if (index < 0 || index >= processor->getNumPrograms())
            return LV2_STATE_ERR_UNKNOWN;
        processor->setCurrentProgram (index);
        return LV2_STATE_SUCCESS;
    }

    const void* data = retrieve (handle, stateKey, &size, &type, &flags);
    if (data == nullptr)
        return LV2_STATE_ERR_NO_PROPERTY;
    if (type != stringType)
        return LV2_STATE_ERR_BAD_TYPE;

    juce::MemoryBlock block;
    const auto* text = static_cast<const char*> (data);
    if (! block.fromBase64Encoding (juce::String::fromUTF8 (text, (int) strnlen (text, size))))
        return LV2_STATE_ERR_UNKNOWN;
    processor->setStateInformation (block.getData(), (int) block.getSize());
    return LV2_STATE_SUCCESS;
}

} // namespace spoolwane::lv2
