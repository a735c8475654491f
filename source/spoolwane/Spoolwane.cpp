#include "Spoolwane.h"

#include "FactoryPresets.h"
#include "ParameterTable.h"
#include "Parameters.h"
#include "engine/MachineProfiles.h"

#include <cmath>

namespace spoolwane
{

namespace
{
// The engine's settings name their fields; each is read from the slot its ID
// has in the parameter table, and a name the table lacks fails to compile.
template <std::size_t Index>
constexpr std::size_t checkedSlot()
{
    static_assert (Index < kNumParameters, "every setting reads a parameter of the table");
    return Index;
}

constexpr std::size_t wow = checkedSlot<parameterIndex (param_ids::wow)>();
constexpr std::size_t flutter = checkedSlot<parameterIndex (param_ids::flutter)>();
constexpr std::size_t dropout = checkedSlot<parameterIndex (param_ids::dropout)>();
constexpr std::size_t drive = checkedSlot<parameterIndex (param_ids::drive)>();
constexpr std::size_t profile = checkedSlot<parameterIndex (param_ids::profile)>();
constexpr std::size_t width = checkedSlot<parameterIndex (param_ids::width)>();
constexpr std::size_t noise = checkedSlot<parameterIndex (param_ids::noise)>();
constexpr std::size_t running = checkedSlot<parameterIndex (param_ids::running)>();
constexpr std::size_t time = checkedSlot<parameterIndex (param_ids::time)>();
constexpr std::size_t bias = checkedSlot<parameterIndex (param_ids::bias)>();
constexpr std::size_t crush = checkedSlot<parameterIndex (param_ids::crush)>();
constexpr std::size_t mix = checkedSlot<parameterIndex (param_ids::mix)>();
constexpr std::size_t output = checkedSlot<parameterIndex (param_ids::output)>();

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

TapeEngine::Settings Spoolwane::readSettings() const noexcept
{
    const auto get = [this] (std::size_t slot) { return values[slot]->load (std::memory_order_relaxed); };

    TapeEngine::Settings s;
    s.wow = get (wow) * 0.01f;
    s.flutter = get (flutter) * 0.01f;
    s.dropout = get (dropout) * 0.01f;
    s.drive = get (drive) * 0.01f;
    s.bias = get (bias) * 0.01f;
    s.crush = get (crush) * 0.01f;
    s.width = get (width) * 0.01f;
    s.noise = get (noise) * 0.01f;
    s.mix = get (mix) * 0.01f;
    const float outputDb = get (output);
    s.outputGain = outputDb > -100.0f ? std::pow (10.0f, 0.05f * outputDb) : 0.0f;
    s.time = get (time);
    s.profile = roundProfileIndex (get (profile));
    s.running = get (running) > 0.5f;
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

void Spoolwane::processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto settings = readSettings();
    // The engine writes every sample, so the buffer is no longer silent.
    buffer.setNotClear();
    engine.process (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples(), settings);
}

} // namespace spoolwane
