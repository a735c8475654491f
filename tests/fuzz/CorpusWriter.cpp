// Writes the fuzzers' seed inputs from a real processor:
//   <out>/state/   host state blocks as getStateInformation writes them
//   <out>/preset/  user preset files as saveUserPreset writes them
// plus a few near-misses of each (truncated, wrong magic, wrong root) so the
// fuzzer starts on both sides of every check.

#include <spoolwane/Spoolwane.h>

#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{

void setPlain (juce::AudioProcessor& p, const juce::String& id, float value)
{
    // An ID that matches no parameter falls through the loop and changes nothing. The value is in
    // the parameter's own units, so it goes through convertTo0to1 first, because
    // setValueNotifyingHost takes 0 to 1.
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            if (ranged->getParameterID() == id)
                ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));
}

void writeState (spoolwane::Spoolwane& p, const juce::File& folder, const juce::String& name)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    folder.getChildFile (name).replaceWithData (block.getData(), block.getSize());
}

void savePreset (spoolwane::Spoolwane& p, const juce::File& presetFolder, const juce::File& out, const juce::String& name)
{
    // The processor writes into its own preset folder, so the file is picked up from there and
    // copied to the corpus with hyphens for spaces: "Chewed Vary" ends up as Chewed-Vary.pqpreset.
    p.saveUserPreset (name, "User");
    presetFolder.getChildFile (name + ".pqpreset").copyFileTo (out.getChildFile (name.replaceCharacter (' ', '-') + ".pqpreset"));
}

} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }

    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto home = juce::File::createTempFile ("corpus-home");
    home.createDirectory();
    // HOME must change before the preset folder is looked up and anything is saved, or the presets
    // would land in the real documents folder.
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");

    // Declared before the processor so that JUCE is running for the processor's whole life and
    // shuts down after it.
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto states = out.getChildFile ("state");
    const auto presets = out.getChildFile ("preset");
    states.createDirectory();
    presets.createDirectory();

    spoolwane::Spoolwane p;
    const auto presetFolder = spoolwane::Spoolwane::getPresetFolder();

    writeState (p, states, "fresh.state");
    savePreset (p, presetFolder, presets, "Fresh");

    for (int program = 1; program < p.getNumPrograms(); ++program)
    {
        p.setCurrentProgram (program);
        writeState (p, states, "program-" + juce::String (program) + ".state");
    }

    // These edits build on one another in a single processor. The amounts stay within the 0 to 0.5
    // and the rate within the 0 to 16 that checkSane accepts, so this seed is a legal one.
    p.setCurrentProgram (9);
    p.setVaryAmount (0, 0.2f);
    p.setVaryAmount (3, 0.5f);
    p.setVaryAmount (11, 0.05f);
    p.setVaryRate (7);
    p.setRandomAmount (0.8f);
    writeState (p, states, "vary.state");
    savePreset (p, presetFolder, presets, "Chewed Vary");

    setPlain (p, "running", 0.0f);
    setPlain (p, "profile", 7.0f);
    setPlain (p, "time", 5.0f);
    setPlain (p, "output", -24.0f);
    writeState (p, states, "motor-stopped.state");
    savePreset (p, presetFolder, presets, "Stopped Boombox");

    p.randomize();
    writeState (p, states, "randomized.state");
    savePreset (p, presetFolder, presets, "Randomized");

    // Near misses of the host state wrapper.
    juce::MemoryBlock valid;
    p.getStateInformation (valid);
    {
        // The first half keeps the magic and the length field, so the length now promises more
        // text than follows and the XML breaks off midway.
        juce::MemoryBlock truncated (valid.getData(), valid.getSize() / 2);
        states.getChildFile ("truncated.state").replaceWithData (truncated.getData(), truncated.getSize());

        juce::MemoryBlock badMagic (valid);
        // Flips one bit of the magic's first byte, 0x56 to 0x76, and leaves the rest of the block
        // intact.
        static_cast<char*> (badMagic.getData())[0] ^= 0x20;
        states.getChildFile ("bad-magic.state").replaceWithData (badMagic.getData(), badMagic.getSize());

        // The wrapper and the XML are both valid here, so only the check for a PARAMS root can
        // turn it down.
        juce::MemoryBlock otherRoot;
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SETTINGS"), otherRoot);
        states.getChildFile ("other-root.state").replaceWithData (otherRoot.getData(), otherRoot.getSize());

        // Has the right root, so it reaches the restore itself, with most parameters absent, a
        // Vary amount of 0.9 against a limit of 0.5 and a rate of 40 against 16.
        juce::MemoryBlock sparse;
        auto xml = juce::parseXML ("<PARAMS preset=\"42\"><PARAM id=\"mix\" value=\"250\"/><VARY wow=\"0.9\" pq_rate=\"40\"/></PARAMS>");
        juce::AudioProcessor::copyXmlToBinary (*xml, sparse);
        states.getChildFile ("sparse-out-of-range.state").replaceWithData (sparse.getData(), sparse.getSize());
    }

    // Near misses of the preset file.
    presets.getChildFile ("not-xml.pqpreset").replaceWithText ("PARAMS wow=15");
    // Well-formed XML, unlike the file above, so a reader gets as far as the root name before
    // finding anything odd.
    presets.getChildFile ("other-root.pqpreset")
        .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SETTINGS><PARAM id=\"drive\" value=\"90\"/></SETTINGS>\r\n");

    home.deleteRecursively();
    return 0;
}
