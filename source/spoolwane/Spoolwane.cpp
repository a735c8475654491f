#include "Spoolwane.h"

#include "FactoryPresets.h"
#include "Parameters.h"
#include "engine/MachineProfiles.h"
#include "spoolwane_ui/SpoolwaneEditor.h"

#include <cmath>

namespace spoolwane
{

namespace
{
enum ValueSlot
{
    wow, flutter, dropout, drive, profile, width, noise, running, time, bias, crush, mix, output
};

constexpr const char* kValueIds[] = { "wow",  "flutter", "dropout", "drive", "profile", "width", "noise",
                                      "running", "time", "bias", "crush", "mix", "output" };
} // namespace

Spoolwane::Spoolwane()
    : halden::BaseProcessor (createParameterLayout(), "lo-fi tape machine", juce::Colour (0xFFB8B468),
                             createFactoryPresets(), 0.0)
{
    // The motor switch is a transport control, not a sound setting: dice must never stop the tape.
    addRandomizeExclusions ({ "running" });

    for (size_t i = 0; i < values.size(); ++i)
    {
        values[i] = getValuePointer (kValueIds[i]);
        jassert (values[i] != nullptr);
    }
}

TapeEngine::Settings Spoolwane::readSettings() const noexcept
{
    const auto get = [this] (ValueSlot slot) { return values[(size_t) slot]->load (std::memory_order_relaxed); };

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
