// State blocks 1.0.0 wrote, handed to the built VST3 bundle through JUCE's
// VST3 hosting as a host reopening a project hands over the component state
// (the processor's block alone, and as the VST3 client saved it for hosts,
// with JUCE's bypass data after it): the host sees every parameter, the
// program and the bypass at their listed values, and the state the plug-in
// then saves holds everything else (name, Vary, random amount, editor size).

#include "CorpusFiles.h"
#include "StateTreeValues.h"

#include "spoolwane/ParameterTable.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

#ifndef SPOOLWANE_VST3_BUNDLE
#error "SPOOLWANE_VST3_BUNDLE must name the built .vst3 bundle"
#endif

namespace
{

// The plain value of a host's normalised one: the table's range, skewed where
// the table's centre falls inside it (the inverse of the plug-in's range).
double plainFor (const spoolwane::ParameterSpec& spec, double normalised)
{
    const double span = spec.max - spec.min;
    if (spec.kind == spoolwane::ParameterKind::toggle)
        return normalised >= 0.5 ? 1.0 : 0.0;
    if (spec.kind == spoolwane::ParameterKind::choice)
        return std::round (spec.min + normalised * span);
    if (! spec.centre.has_value() || ! (*spec.centre > spec.min && *spec.centre < spec.max))
        return spec.min + normalised * span;
    const double skew = std::log (0.5) / std::log ((*spec.centre - spec.min) / span);
    return spec.min + span * std::pow (normalised, 1.0 / skew);
}

std::vector<std::filesystem::path> stateBlocks()
{
    auto blocks = corpus::filesIn ("host", ".state");
    for (const auto& more : { corpus::filesIn ("renderer", ".state"), corpus::filesIn ("vst3", ".vst3state") })
        blocks.insert (blocks.end(), more.begin(), more.end());
    return blocks;
}

// JUCE's hosting keeps a VST3 plug-in's component state as base64 text in
// its own XML: the corpus block goes in, and comes back out, that way.
juce::MemoryBlock asHostedState (const juce::MemoryBlock& component)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock hosted;
    juce::AudioProcessor::copyXmlToBinary (state, hosted);
    return hosted;
}

juce::ValueTree componentTreeOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hosted;
    instance.getStateInformation (hosted);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize());
    const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock block;
    if (component == nullptr || ! block.fromBase64Encoding (component->getAllSubText()))
        return {};
    const auto tree = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    return tree != nullptr ? juce::ValueTree::fromXml (*tree) : juce::ValueTree();
}

class Vst3StateCorpus : public ::testing::TestWithParam<std::filesystem::path>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, SPOOLWANE_VST3_BUNDLE);
        if (found.size() != 1)
            return nullptr;
        juce::AudioPluginFormatManager formats;
        formats.addFormat (new juce::VST3PluginFormat());
        juce::String error;
        return formats.createPluginInstance (*found.getFirst(), 48000.0, 512, error);
    }
};

TEST_P (Vst3StateCorpus, HostSeesEveryValue)
{
    const auto expected = corpus::readValues (corpus::expectationsFor (GetParam()));
    juce::MemoryBlock block;
    ASSERT_TRUE (juce::File (GetParam().string()).loadFileAsData (block));

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr) << "the bundle did not load";
    const auto hosted = asHostedState (block);
    instance->setStateInformation (hosted.getData(), (int) hosted.getSize());

    std::map<std::string, std::string> seen;
    for (auto* parameter : instance->getParameters())
    {
        const auto name = parameter->getName (64).toStdString();
        for (const auto& spec : spoolwane::kParameterTable)
            if (name == spec.name)
                seen[spec.id] = std::to_string (plainFor (spec, parameter->getValue()));
        if (name == "Bypass")
            seen["bypass"] = parameter->getValue() >= 0.5f ? "1" : "0";
    }
    // The program the host's menu shows.
    seen["preset"] = std::to_string (instance->getCurrentProgram());
    corpus::Values parameters;
    for (const auto& entry : expected)
        if (spoolwane::parameterIndex (entry.first) < spoolwane::kNumParameters || entry.first == "bypass" || entry.first == "preset")
            parameters.push_back (entry);
    corpus::Values stateValues;
    for (const auto& entry : expected)
        if (entry.first != "bypass")
            stateValues.push_back (entry);
    {
        SCOPED_TRACE ("the host's parameters and program");
        corpus::expectRestored (parameters, seen);
    }

    const auto saved = componentTreeOf (*instance);
    ASSERT_TRUE (saved.isValid()) << "the plug-in saved no readable state";
    SCOPED_TRACE ("the state the plug-in saves again");
    corpus::expectRestored (stateValues, corpus::valuesOfStateTree (saved));
}

INSTANTIATE_TEST_SUITE_P (Saved100, Vst3StateCorpus, ::testing::ValuesIn (stateBlocks()), corpus::testName);

} // namespace
