// How the VST3 part of the 1.0.0 state corpus was made; never run it to make
// a failing test pass (tests/corpus/make-corpus.sh runs it once):
//
//   vst3_host_tests --write-vst3-corpus CORPUS_DIR
//
// A VST3 host keeps the component's state as the plug-in's JUCE client hands
// it over: the processor's block, then JUCE's own data (the bypass switch).
// Each case restores one of CORPUS_DIR/host's blocks into the built bundle
// through JUCE's VST3 hosting, sets the bypass as a host would, and keeps
// the component state the bundle then saves in CORPUS_DIR/vst3, with the
// host block's list of values and the bypass beside it.

#include "Vst3CorpusWriter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

namespace
{

struct Case
{
    const char* hostBlock;
    bool bypassed;
};

constexpr Case kCases[] = {
    { "default", false },
    { "program-09-chewed-tape", false },
    { "everything", true },
};

} // namespace

int writeVst3Corpus (const juce::File& corpus)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, SPOOLWANE_VST3_BUNDLE);
    if (found.size() != 1)
        return 1;
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());
    const auto out = corpus.getChildFile ("vst3");
    if (! out.createDirectory())
        return 1;

    for (const auto& c : kCases)
    {
        juce::String error;
        auto instance = formats.createPluginInstance (*found.getFirst(), 48000.0, 512, error);
        juce::MemoryBlock block;
        const auto source = corpus.getChildFile ("host").getChildFile (juce::String (c.hostBlock) + ".state");
        if (instance == nullptr || ! source.loadFileAsData (block))
            return 1;

        juce::XmlElement given ("VST3PluginState");
        given.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());
        juce::MemoryBlock hosted;
        juce::AudioProcessor::copyXmlToBinary (given, hosted);
        instance->setStateInformation (hosted.getData(), (int) hosted.getSize());
        for (auto* parameter : instance->getParameters())
            if (parameter->getName (64) == "Bypass")
                parameter->setValueNotifyingHost (c.bypassed ? 1.0f : 0.0f);
        // The bypass reaches the component with the next block, as in a session.
        instance->prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);
        instance->releaseResources();

        instance->getStateInformation (hosted);
        const auto saved = juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize());
        const auto* component = saved != nullptr ? saved->getChildByName ("IComponent") : nullptr;
        juce::MemoryBlock stream;
        if (component == nullptr || ! stream.fromBase64Encoding (component->getAllSubText()))
            return 1;
        const auto name = out.getChildFile (juce::String (c.hostBlock) + ".vst3state");
        const auto list = source.withFileExtension ("txt").loadFileAsString().trimEnd()
                          + "\nbypass=" + (c.bypassed ? "1" : "0") + "\n";
        if (! name.replaceWithData (stream.getData(), stream.getSize())
            || ! name.withFileExtension ("txt").replaceWithText (list, false, false, "\n"))
            return 1;
        std::cout << "wrote " << name.getFullPathName() << "\n";
    }
    return 0;
}
