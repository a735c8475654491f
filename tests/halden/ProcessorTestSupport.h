#pragma once

#include "halden/BaseProcessor.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cmath>

#include <vector>

namespace juce
{
// JUCE's per-platform dispatch of one queued message (juce_events); the
// modal-loop helpers are compiled out of the plug-in. Returns false when
// nothing was pending.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace halden_test
{

// Everything a user or host can observe of a processor's settings, so tests can
// say "nothing changed" in one comparison.
struct Observable
{
    std::vector<float> normalised;
    int program = 0;
    juce::String presetName;
    float randomAmount = 0.0f;
    std::vector<float> varyAmounts;
    int varyRate = 0;
    bool canUndo = false;
    bool canRedo = false;

    bool operator== (const Observable& other) const
    {
        return normalised == other.normalised && program == other.program && presetName == other.presetName
               && randomAmount == other.randomAmount && varyAmounts == other.varyAmounts
               && varyRate == other.varyRate && canUndo == other.canUndo && canRedo == other.canRedo;
    }
};

inline Observable observe (halden::BaseProcessor& processor)
{
    Observable o;
    for (auto* parameter : processor.getParameters())
        o.normalised.push_back (parameter->getValue());
    o.program = processor.getCurrentProgram();
    o.presetName = processor.getCurrentPresetName();
    o.randomAmount = processor.getRandomAmount();
    for (int i = 0; i < processor.getParameters().size(); ++i)
        o.varyAmounts.push_back (processor.getVaryAmount (i));
    o.varyRate = processor.getVaryRate();
    o.canUndo = processor.canUndo();
    o.canRedo = processor.canRedo();
    return o;
}

inline std::ostream& operator<< (std::ostream& os, const Observable& o)
{
    os << "program " << o.program << ", name \"" << o.presetName << "\", random " << o.randomAmount << ", rate "
       << o.varyRate << ", undo " << o.canUndo << ", redo " << o.canRedo << ", values";
    for (auto v : o.normalised)
        os << ' ' << v;
    os << ", vary";
    for (auto v : o.varyAmounts)
        os << ' ' << v;
    return os;
}

// Snapshots and presets hold plain values, so a value that went through one
// comes back through its range and may differ in the last bit of its
// normalised form.
inline ::testing::AssertionResult sameValues (const std::vector<float>& actual, const std::vector<float>& expected)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size();
    for (size_t i = 0; i < actual.size(); ++i)
        if (std::abs (actual[i] - expected[i]) > 1.0e-6f)
            return ::testing::AssertionFailure() << "index " << i << ": " << actual[i] << " vs " << expected[i];
    return ::testing::AssertionSuccess();
}

inline juce::RangedAudioParameter& param (halden::BaseProcessor& processor, const char* id)
{
    auto* parameter = processor.getValueTreeState().getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}

inline float plain (halden::BaseProcessor& processor, const char* id)
{
    auto& parameter = param (processor, id);
    return parameter.convertFrom0to1 (parameter.getValue());
}

inline void setPlain (halden::BaseProcessor& processor, const char* id, float value)
{
    auto& parameter = param (processor, id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

inline juce::MemoryBlock saveState (halden::BaseProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void restoreState (halden::BaseProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

inline juce::MemoryBlock wrapXml (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// `depth` levels of <n> elements nested inside one <outer> element.
inline juce::String nestedUnder (const char* outer, int depth)
{
    juce::String text;
    text << "<" << outer << ">";
    for (int i = 0; i < depth; ++i)
        text << "<n>";
    for (int i = 0; i < depth; ++i)
        text << "</n>";
    text << "</" << outer << ">";
    return text;
}

// Runs what was posted to the message thread (the deferred history reset).
inline void pumpMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

} // namespace halden_test
