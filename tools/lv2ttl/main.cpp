// Writes the LV2 bundle's description (manifest.ttl, dsp.ttl, ui.ttl,
// presets.ttl) into a bundle folder at build time, from the parameter table
// and the processor's own factory programs.
//
// Usage: spoolwane-lv2-ttl <bundle folder> <binary file name> <version x.y.z>

#include "BundleText.h"

#include "spoolwane/ParameterTable.h"
#include "spoolwane/Spoolwane.h"

#include <iostream>
#include <stdexcept>

namespace
{
using namespace spoolwane;

std::vector<lv2ttl::ProgramValues> readPrograms()
{
    Spoolwane processor;
    std::vector<lv2ttl::ProgramValues> programs;
    for (int p = 0; p < processor.getNumPrograms(); ++p)
    {
        processor.setCurrentProgram (p);
        lv2ttl::ProgramValues program { processor.getProgramName (p).toStdString(), {} };
        for (const auto& spec : kParameterTable)
        {
            auto* parameter = processor.getValueTreeState().getParameter (spec.id);
            program.values.push_back (parameter->convertFrom0to1 (parameter->getValue()));
        }
        programs.push_back (std::move (program));
    }
    return programs;
}

// Replaces the file only once the new text is complete on disk.
void writeFile (const juce::File& folder, const char* name, const std::string& text)
{
    const auto file = folder.getChildFile (name);
    if (! file.replaceWithText (juce::String::fromUTF8 (text.data(), (int) text.size()), false, false, "\n"))
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: spoolwane-lv2-ttl <bundle folder> <binary file name> <version x.y.z>\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
        if (! folder.isDirectory())
            throw std::runtime_error ("no bundle folder " + folder.getFullPathName().toStdString());

        const auto version = juce::StringArray::fromTokens (argv[3], ".", "");
        if (version.size() != 3)
            throw std::runtime_error (std::string ("version is not x.y.z: ") + argv[3]);

        lv2ttl::BundleFacts facts;
        facts.binaryFileName = argv[2];
        facts.majorVersion = version[0].getIntValue();
        facts.minorVersion = version[1].getIntValue();
        facts.microVersion = version[2].getIntValue();
        facts.programs = readPrograms();

        writeFile (folder, "dsp.ttl", lv2ttl::makePluginDescription (facts));
        writeFile (folder, "ui.ttl", lv2ttl::makeUiDescription());
        writeFile (folder, "presets.ttl", lv2ttl::makePresets (facts));
        // Last: hosts find the bundle by its manifest.
        writeFile (folder, "manifest.ttl", lv2ttl::makeManifest (facts));
    }
    catch (const std::exception& e)
    {
        std::cerr << "spoolwane-lv2-ttl: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
