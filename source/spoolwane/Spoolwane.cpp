#include "Spoolwane.h"

#include "FactoryPresets.h"
#include "ParameterTable.h"
#include "Parameters.h"
#include "engine/MachineProfiles.h"
#include "spoolwane_ui/SpoolwaneEditor.h"

#include <cmath>

namespace spoolwane
{

namespace
{
// The engine's settings name their fields; each reads the slot its ID has in
// the parameter table, found at compile time, so an ID the table lacks fails
// to build rather than reading the wrong value.
template <std::size_t Slot, typename Values>
float readSlot (const Values& values) noexcept
{
    static_assert (Slot < kNumParameters, "every setting reads a parameter of the table");
    return values[Slot]->load (std::memory_order_relaxed);
}

// Settings holds one field per parameter; a parameter added to the table must
// be given a field and read below.
static_assert (kNumParameters == 13, "TapeEngine::Settings reads all thirteen parameters");
} // namespace

Spoolwane::Spoolwane()
    : halden::BaseProcessor (createParameterLayout(), "lo-fi tape machine", juce::Colour (0xFFB8B468),
                             createFactoryPresets(), 0.0)
{
    // The motor switch is a transport control, not a sound setting: dice must never stop the tape.
    addRandomizeExclusions ({ param_ids::running });

    for (size_t i = 0; i < values.size(); ++i)
    {
        values[i] = getValuePointer (kParameterTable[i].id);
        jassert (values[i] != nullptr);
    }
}

TapeEngine::Settings Spoolwane::readSettings() noexcept
{
    TapeEngine::Settings s;
    s.wow = readSlot<parameterIndex (param_ids::wow)> (values) * 0.01f;
    s.flutter = readSlot<parameterIndex (param_ids::flutter)> (values) * 0.01f;
    s.dropout = readSlot<parameterIndex (param_ids::dropout)> (values) * 0.01f;
    s.drive = readSlot<parameterIndex (param_ids::drive)> (values) * 0.01f;
    s.bias = readSlot<parameterIndex (param_ids::bias)> (values) * 0.01f;
    s.crush = readSlot<parameterIndex (param_ids::crush)> (values) * 0.01f;
    s.width = readSlot<parameterIndex (param_ids::width)> (values) * 0.01f;
    s.noise = readSlot<parameterIndex (param_ids::noise)> (values) * 0.01f;
    s.mix = readSlot<parameterIndex (param_ids::mix)> (values) * 0.01f;
    const float outputDb = readSlot<parameterIndex (param_ids::output)> (values);
    s.outputGain = outputGain.get (outputDb, [] (float db) { return db > -100.0f ? std::pow (10.0f, 0.05f * db) : 0.0f; });
    s.time = readSlot<parameterIndex (param_ids::time)> (values);
    s.profile = roundProfileIndex (readSlot<parameterIndex (param_ids::profile)> (values));
    s.running = readSlot<parameterIndex (param_ids::running)> (values) > 0.5f;
    return s;
}

void Spoolwane::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate, readSettings());
    // The dry path is delayed to stay aligned with the tape's base delay, so the
    // whole plug-in is late by that much. Hosts are told only when it changes.
    if (engine.getBaseDelaySamples() != getLatencySamples())
        setLatencySamples (engine.getBaseDelaySamples());
}

juce::AudioProcessorEditor* Spoolwane::createEditor()
{
    return new spoolwane_ui::SpoolwaneEditor (*this);
}

void Spoolwane::processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto settings = readSettings();
    // The engine writes every sample, so the buffer is no longer silent.
    buffer.setNotClear();
    engine.process (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples(), settings);
}

} // namespace spoolwane
