// How the 1.0.0 state corpus was made; never run it to make a failing test
// pass. The files it wrote are what version 1.0.0 saved, and later builds must
// keep reading them as they are: a change of the state format adds a reader.
//
//   state-corpus-writer write DIR          host state blocks, user presets and
//                                          the frozen renders, each file with
//                                          its ".txt" of values beside it
//   state-corpus-writer describe FILE      the values a state block restores
//                                          to, as that ".txt" lists them
//   state-corpus-writer renders DIR        only the factory programs' renders:
//                                          after a deliberate change of sound,
//                                          with the reason in the commit
//
// tests/corpus/make-corpus.sh runs it with the renderer and the LV2 writer.

#include "ProgramRender.h"

#include "spoolwane/Spoolwane.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

// Five decimals: what a person reads, far finer than the tests' 1e-4, and
// free of the float normalisation's last digits (1.50000024 for 1.5).
std::string number (double value)
{
    char text[40];
    // Adding 0.0 turns a negative zero into a plain one: -0.000001 rounds to -0, which would
    // otherwise be listed as "-0".
    std::snprintf (text, sizeof text, "%.9g", std::round (value * 1.0e5) / 1.0e5 + 0.0);
    return text;
}

// What the processor holds now, read through its own interface rather than
// from the block, so the list says what a restore must bring back.
Lines describe (spoolwane::Spoolwane& processor, bool hostState)
{
    Lines lines;
    const auto& parameters = processor.getParameters();
    for (std::size_t i = 0; i < spoolwane::kNumParameters; ++i)
    {
        // Parameter i belongs to row i of the table, which supplies the key. The list holds plain
        // units, so a person can compare it with what the knob shows.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
        lines.push_back (std::string (spoolwane::kParameterTable[i].id) + "="
                         + number (ranged->convertFrom0to1 (ranged->getValue())));
    }
    // A parameter without Vary has a negative index and gets no line, so no test asks for it.
    for (const auto& spec : spoolwane::kParameterTable)
        if (const int index = processor.findVaryIndex (spec.id); index >= 0)
            lines.push_back (std::string ("vary.") + spec.id + "=" + number (processor.getVaryAmount (index)));
    lines.push_back ("vary.rate=" + number (processor.getVaryRate()));
    // These four belong to a host's state. For a user preset the caller passes false and adds
    // "name" and "category" itself.
    if (hostState)
    {
        lines.push_back ("preset=" + number (processor.getCurrentProgram()));
        lines.push_back ("presetName=" + processor.getCurrentPresetName().toStdString());
        lines.push_back ("randomAmount=" + number (processor.getRandomAmount()));
        lines.push_back ("editorScale=" + number (processor.getEditorScale()));
    }
    return lines;
}

// The heading must be a single line: the '#' that makes readValues() skip it stands only before
// its first character.
bool writeText (const juce::File& file, const std::string& heading, const Lines& lines)
{
    std::string text = "# " + heading + "\n";
    for (const auto& line : lines)
        text += line + "\n";
    // The two flags keep the file free of UTF-16 and of a byte order mark, which would hide the
    // leading '#'. The fixed line ending makes the bytes the same on every platform.
    return file.replaceWithText (text, false, false, "\n");
}

// Takes the value in the parameter's own units, such as -7.5 for "output", and converts it, since
// JUCE's setter expects 0 to 1. The id must be one from the parameter table.
void setPlain (spoolwane::Spoolwane& processor, const char* id, float plain)
{
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[(int) spoolwane::parameterIndex (id)]);
    ranged->setValueNotifyingHost (ranged->convertTo0to1 (plain));
}

// The id must be one that has Vary, for which findVaryIndex() gives an index of zero or more.
void setVary (spoolwane::Spoolwane& processor, const char* id, float amount)
{
    processor.setVaryAmount (processor.findVaryIndex (id), amount);
}

// Makes a file name part: "Rewound VHS" becomes "rewound-vhs". Lower case has to come first,
// because retainCharacters() would drop the capitals; other punctuation disappears.
juce::String slug (const juce::String& name)
{
    return name.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789 -").replaceCharacter (' ', '-');
}

// One saved state: `name` is the stem of both the block and its list, so it must be unique or a
// later case overwrites an earlier one. `setUp` brings a fresh processor into the state to save.
struct HostCase
{
    juce::String name;
    juce::String heading;
    std::function<void (spoolwane::Spoolwane&)> setUp;
};

std::vector<HostCase> hostCases()
{
    std::vector<HostCase> cases;
    cases.push_back ({ "default", "a fresh instance, saved as it came", [] (spoolwane::Spoolwane&) {} });
    for (int program = 0; program < 10; ++program)
    {
        // Needed only for the program's name; the case itself runs on another processor.
        spoolwane::Spoolwane probe;
        const auto name = probe.getProgramName (program);
        // The lambda copies `program`, as it is called long after this loop has ended. Two digits
        // keep the files in program order when sorted by name.
        cases.push_back ({ "program-" + juce::String (program).paddedLeft ('0', 2) + "-" + slug (name),
                           "factory program " + juce::String (program) + " (" + name + ") picked by the host",
                           [program] (spoolwane::Spoolwane& p) { p.setCurrentProgram (program); } });
    }
    cases.push_back ({ "edited-values", "\"Studio Reel\", then every kind of parameter edited by the host",
                       [] (spoolwane::Spoolwane& p) {
                           // The program comes first and the edits go on top of it.
                           p.setCurrentProgram (6);
                           setPlain (p, "wow", 62.5f);
                           setPlain (p, "profile", 6.0f);
                           setPlain (p, "running", 0.0f);
                           setPlain (p, "time", 3.2f);
                           setPlain (p, "crush", 33.0f);
                           setPlain (p, "mix", 41.0f);
                           setPlain (p, "output", -7.5f);
                       } });
    // The rate is set and listed by its index, so the text says "vary.rate=4" and not "1/16".
    cases.push_back ({ "vary-ranges-and-rate", "Vary on four knobs at the rate \"1/16\"",
                       [] (spoolwane::Spoolwane& p) {
                           setVary (p, "wow", 0.25f);
                           setVary (p, "drive", 0.125f);
                           setVary (p, "noise", 0.5f);
                           setVary (p, "output", 0.0625f);
                           p.setVaryRate (4);
                       } });
    cases.push_back ({ "vary-slow-rate", "Vary on time and bias at the rate \"2 bar\"",
                       [] (spoolwane::Spoolwane& p) {
                           setVary (p, "time", 0.375f);
                           setVary (p, "bias", 0.1f);
                           p.setVaryRate (14);
                       } });
    cases.push_back ({ "random-amount", "the random amount at 0.55", [] (spoolwane::Spoolwane& p) { p.setRandomAmount (0.55f); } });
    cases.push_back ({ "user-preset-name", "\"Rewound VHS\", edited and saved as the user preset \"Attic Tapes\" in \"Lo-Fi\"",
                       [] (spoolwane::Spoolwane& p) {
                           p.setCurrentProgram (5);
                           setPlain (p, "dropout", 12.0f);
                           // Writes a real preset file, which is why writeHostStates() redirects
                           // the preset folder before it runs a case.
                           p.saveUserPreset ("Attic Tapes", "Lo-Fi");
                       } });
    cases.push_back ({ "editor-scale", "the editor last shown at 150 %", [] (spoolwane::Spoolwane& p) { p.setEditorScale (1.5f); } });
    cases.push_back ({ "everything", "program, edits, Vary, random amount, preset name and editor size at once",
                       [] (spoolwane::Spoolwane& p) {
                           p.setCurrentProgram (8);
                           setPlain (p, "flutter", 71.0f);
                           setPlain (p, "width", 25.0f);
                           setVary (p, "mix", 0.3f);
                           setVary (p, "crush", 0.05f);
                           p.setVaryRate (9);
                           p.setRandomAmount (0.8f);
                           p.saveUserPreset ("Late Night Hiss", "");
                           p.setEditorScale (2.25f);
                       } });
    return cases;
}

// One user preset. `name` and `category` are passed to saveUserPreset() and also listed in the
// text, so both are checked on reading.
struct PresetCase
{
    juce::String name, category, heading;
    std::function<void (spoolwane::Spoolwane&)> setUp;
};

std::vector<PresetCase> presetCases()
{
    // Four presets, as many as CorpusInventoryTest.cpp counts in "presets".
    return {
        { "Plain Hiss", "User", "saved without a category",
          [] (spoolwane::Spoolwane& p) {
              setPlain (p, "noise", 60.0f);
              setPlain (p, "wow", 5.0f);
          } },
        { "Attic Tapes", "Lo-Fi", "\"Rewound VHS\" with Vary on wow at \"1/8\"",
          [] (spoolwane::Spoolwane& p) {
              p.setCurrentProgram (5);
              setVary (p, "wow", 0.25f);
              p.setVaryRate (7);
          } },
        { "Take 2", "Drums", "a stopped motor and a crushed, narrow sound",
          [] (spoolwane::Spoolwane& p) {
              setPlain (p, "running", 0.0f);
              setPlain (p, "crush", 48.0f);
              setPlain (p, "width", 10.0f);
              setPlain (p, "time", 0.75f);
          } },
        { "Take 10", "Drums", "\"Block Party 86\" louder, with Vary on drive",
          [] (spoolwane::Spoolwane& p) {
              p.setCurrentProgram (8);
              setPlain (p, "output", 4.5f);
              setVary (p, "drive", 0.2f);
          } },
    };
}

bool writeHostStates (const juce::File& dir, const juce::File& scratchPresets)
{
    bool ok = dir.createDirectory().wasOk();
    // Has to come before the cases run, as some of them save a user preset; those files go to the
    // scratch folder and stay out of the corpus.
    halden::BaseProcessor::setPresetFolderForTesting (scratchPresets);
    for (const auto& c : hostCases())
    {
        // A new processor for each case, so nothing set by one case reaches the next.
        spoolwane::Spoolwane processor;
        c.setUp (processor);
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        // `ok` stands last so that the write is tried even after an earlier failure; with `ok`
        // first, && would skip it.
        ok = dir.getChildFile (c.name + ".state").replaceWithData (block.getData(), block.getSize()) && ok;
        ok = writeText (dir.getChildFile (c.name + ".txt"), c.heading.toStdString(), describe (processor, true)) && ok;
    }
    return ok;
}

bool writePresets (const juce::File& dir)
{
    bool ok = true;
    // Here the corpus folder itself is the preset folder, so the files saveUserPreset() writes are
    // the ones the tests read.
    halden::BaseProcessor::setPresetFolderForTesting (dir);
    for (const auto& c : presetCases())
    {
        spoolwane::Spoolwane processor;
        c.setUp (processor);
        ok = processor.saveUserPreset (c.name, c.category).wasOk() && ok;
        auto lines = describe (processor, false);
        lines.push_back ("name=" + c.name.toStdString());
        lines.push_back ("category=" + c.category.toStdString());
        // The processor is asked for the path, so the list lands beside the preset wherever the
        // category puts it. Only the extension changes, which is how expectationsFor() finds it.
        const auto file = processor.getUserPresetFile (c.name, c.category);
        ok = writeText (file.withFileExtension ("txt"), c.heading.toStdString(), lines) && ok;
    }
    return ok;
}

bool writeRenders (const juce::File& dir)
{
    bool ok = dir.createDirectory().wasOk();
    for (int program = 0; program < 10; ++program)
    {
        spoolwane::Spoolwane probe;
        // Interleaved floats without a header: 12000 frames * 2 channels * 4 bytes make 96000
        // bytes a file. FrozenRenderTest.cpp rejects another length.
        const auto samples = corpus::renderProgram (program);
        // programOf() in FrozenRenderTest.cpp reads the number from characters 8 and 9, so the
        // prefix "program-" and the two digits must stay: "program-07-..." gives 7.
        const auto name = "program-" + juce::String (program).paddedLeft ('0', 2) + "-" + slug (probe.getProgramName (program));
        ok = dir.getChildFile (name + ".f32").replaceWithData (samples.data(), samples.size() * sizeof (float)) && ok;
    }
    return ok;
}

int describeFile (const juce::File& file)
{
    juce::MemoryBlock block;
    // setStateInformation() reports no result, so the block is checked here first; otherwise a
    // wrong file could end in a list of a fresh instance's values.
    if (! file.loadFileAsData (block) || juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()) == nullptr)
    {
        std::cerr << "not a state block: " << file.getFullPathName() << "\n";
        return 1;
    }
    spoolwane::Spoolwane processor;
    processor.setStateInformation (block.getData(), (int) block.getSize());
    for (const auto& line : describe (processor, true))
        std::cout << line << "\n";
    return 0;
}

} // namespace

int main (int argc, char* argv[])
{
    // Keeps JUCE's message system up until main() returns, longer than any processor made below.
    const juce::ScopedJuceInitialiser_GUI initialiser;
    // With another number of arguments the command stays empty and falls through to the usage
    // text, so argv[2] is read only when it exists.
    const std::string command = argc == 3 ? argv[1] : "";
    if (command == "describe")
        return describeFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    if (command == "renders")
        return writeRenders (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2])) ? 0 : 1;
    if (command != "write")
    {
        std::cerr << "usage: state-corpus-writer write DIR | describe FILE | renders DIR\n";
        return 2;
    }
    // A relative path counts from the working directory; getChildFile() takes an absolute one as
    // it is.
    const auto dir = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    const auto scratch = juce::File::createTempFile ("corpus-presets");
    // The groups run in this order and && stops at the first that fails, so the later folders are
    // then not written.
    const bool ok = writeHostStates (dir.getChildFile ("host"), scratch) && writePresets (dir.getChildFile ("presets"))
                    && writeRenders (dir.getChildFile ("renders"));
    // Reached after a failure as well, so the scratch presets don't stay behind.
    scratch.deleteRecursively();
    if (! ok)
        std::cerr << "could not write everything into " << dir.getFullPathName() << "\n";
    // 0 means all was written and 1 that something failed; 2 is kept for wrong usage.
    return ok ? 0 : 1;
}
