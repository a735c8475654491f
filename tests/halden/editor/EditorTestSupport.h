/*
 * Supplies the editor tests with a processor whose parameters are given by count and an editor
 * laid out by hand. GridProbe builds its parameter layout before its base exists. LaidOut passes a
 * fixed two-section result to its base, then binds a knob to the probe's first float, so it needs
 * a processor with a parameter called level0.
 */
#pragma once

#include "halden/BaseProcessor.h"
#include "halden/ParameterBuilders.h"
#include "halden/controls/Knob.h"
#include "halden/editor/EditorBase.h"
#include "pq/layout/Bind.h"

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
    // Static because it runs to produce an argument for the base constructor, before there is an
    // object. Ids count from zero within each kind: level0, level1, mode0, on0.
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
// A laid-out editor with two sections, one of them with nothing to randomize.
class LaidOut : public halden::EditorBase
{
public:
    explicit LaidOut (halden::BaseProcessor& p, int width) : halden::EditorBase (p, twoSections (width))
    {
        pq::layout::bind (knob, "level0", "levelCell");
        addAndMakeVisible (knob);
        // Comes last, once the knob is bound and added. While the base constructor runs, the knob
        // does not exist and virtual calls do not reach the overrides below.
        open();
    }

    static pq::layout::Result twoSections (int width)
    {
        pq::layout::Result result;
        result.width = width;
        result.height = 240;
        // Each dice cell sits 4 below its section's top and 4 in from its right edge: 16 + 300 - 4
        // - 20 = 292.
        result.sections.push_back ({ "tone", "Tone", { 16, 52, 300, 150 }, 150, { "levelCell" }, "toneDice" });
        result.sections.push_back ({ "empty", "Empty", { 330, 52, 300, 150 }, 150, {}, "emptyDice" });
        result.cells.push_back ({ "levelCell", { 40, 90, 80, 100 } });
        result.cells.push_back ({ "toneDice", { 292, 56, 20, 20 } });
        result.cells.push_back ({ "emptyDice", { 606, 56, 20, 20 } });
        return result;
    }

    // The result stays in natural units and is scaled only on use, so resizing needs no new
    // layout.
    void layoutContent (juce::Rectangle<int>) override { getLayoutResult()->place (knob, "levelCell", getScale()); }
    void paintContent (juce::Graphics& g, juce::Rectangle<int>) override { getLayoutResult()->paint (g, getScale(), {}); }

    halden::Knob knob { processor, "level0", "Level" };
};
} // namespace halden_test
