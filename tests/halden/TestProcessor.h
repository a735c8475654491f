#pragma once

#include "halden/BaseProcessor.h"
#include "halden/ParameterBuilders.h"

#include <optional>

namespace halden_test
{

// A play head whose answers the test sets before each block.
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! present)
            return {};
        PositionInfo info;
        if (bpm.has_value())
            info.setBpm (*bpm);
        info.setIsPlaying (playing);
        if (ppq.has_value())
            info.setPpqPosition (*ppq);
        return info;
    }

    bool present = true;
    std::optional<double> bpm;
    bool playing = false;
    std::optional<double> ppq;
};

// The framework without a product's audio: a float, an integer, a choice and
// a switch, so each Vary rule can be seen in isolation and blocks are cheap.
class TestProcessor : public halden::BaseProcessor
{
public:
    TestProcessor() : halden::BaseProcessor (makeLayout(), "probe", juce::Colours::white, {}, 0.0) {}

    void prepareToPlay (double sampleRate, int samplesPerBlock) override { setRateAndBufferSizeDetails (sampleRate, samplesPerBlock); }
    void processAudio (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    // Runs one block of `samples` through the frame.
    void block (int samples)
    {
        juce::AudioBuffer<float> buffer (2, samples);
        buffer.clear();
        juce::MidiBuffer midi;
        processBlock (buffer, midi);
    }

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        halden::addFloat (layout, "level", "Level", 0.0f, 100.0f, 50.0f, "%");
        layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "steps", 1 }, "Steps", 0, 10, 5));
        halden::addChoice (layout, "mode", "Mode", { "A", "B", "C" }, 0);
        halden::addBool (layout, "on", "On", true);
        return layout;
    }
};

} // namespace halden_test
