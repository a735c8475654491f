#pragma once

#include "halden/BaseProcessor.h"
#include "halden/ParameterBuilders.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

namespace halden_test
{
/** A processor of the framework with `floats` knobs, then `choices` choice
    parameters and `switches` switches, and no audio of its own. */
class GridProbe : public halden::BaseProcessor
{
public:
    explicit GridProbe (int floats, int choices = 0, int switches = 0)
        : halden::BaseProcessor (makeLayout (floats, choices, switches), "A probe of the generic editor",
                                 juce::Colour (0xffe08040), {}, 0.0)
    {
    }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override { setRateAndBufferSizeDetails (sampleRate, samplesPerBlock); }
    void processAudio (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout (int floats, int choices, int switches)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        // The builders copy the texts they are given.
        const auto text = [] (const char* prefix, int i) { return std::string (prefix) + std::to_string (i); };
        for (int i = 0; i < floats; ++i)
            halden::addFloat (layout, text ("level", i).c_str(), text ("Level ", i).c_str(), 0.0f, 100.0f, 50.0f, "%");
        for (int i = 0; i < choices; ++i)
            halden::addChoice (layout, text ("mode", i).c_str(), text ("Mode ", i).c_str(), { "A", "B", "C" }, 0);
        for (int i = 0; i < switches; ++i)
            halden::addBool (layout, text ("on", i).c_str(), text ("On ", i).c_str(), true);
        return layout;
    }
};
} // namespace halden_test
