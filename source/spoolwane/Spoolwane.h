#pragma once

#include "halden/BaseProcessor.h"
#include "ParameterTable.h"
#include "TapeTelemetry.h"
#include "engine/Memo.h"
#include "engine/TapeEngine.h"

#include <array>

namespace spoolwane
{

class Spoolwane : public halden::BaseProcessor
{
public:
    Spoolwane();

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    // The tape editor with its live displays, in place of the framework's generic one.
    juce::AudioProcessorEditor* createEditor() override;

    // For the displays: the engine's published speed, pitch, dropout and block
    // counter may be read from any thread; everything else only while the
    // audio thread is not processing.
    const TapeEngine& getEngine() const noexcept { return engine; }

    // The same published values as a read-only view, which is all the displays get.
    const TapeTelemetry& getTelemetry() const noexcept { return telemetry; }

    // Where the tape's random sequence starts, for offline renders that want
    // their own; before processing. Without it every instance sounds alike.
    void seedTapeRandom (std::uint32_t seed) noexcept { engine.seedRandom (seed); }

private:
    TapeEngine::Settings readSettings() noexcept;

    TapeEngine engine;
    // The output level as a gain, worked out again only when the level moves.
    Memo<float> outputGain;
    EngineTelemetry telemetry { engine };

    // In parameter-table order.
    std::array<const std::atomic<float>*, kNumParameters> values {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Spoolwane)
};

} // namespace spoolwane
