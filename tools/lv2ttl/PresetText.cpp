// manifest.ttl and presets.ttl: the bundle's index, and the factory programs
// as presets hosts list (port values for every host, the program number for
// the plug-in's own state).

#include "BundleText.h"
#include "TurtleText.h"

#include "lv2/Lv2PortLayout.h"

#include <sstream>

namespace spoolwane::lv2ttl
{

namespace
{
// The URIs 1.0.0 gave its presets, so sessions that remember one still do.
std::string presetUri (std::size_t program)
{
    // Numbered from one, so program 0 becomes ":preset1". Both documents take their preset
    // subjects from here, which keeps them matching.
    return std::string (lv2::kPluginUri) + ":preset" + std::to_string (program + 1);
}
} // namespace

// Gives the plug-in, its UI and each program a short entry whose rdfs:seeAlso leads to the full
// description. The file names here must stay equal to those main writes.
std::string makeManifest (const BundleFacts& facts)
{
    // Percent-encoded because it goes between angle brackets, where a raw space is not allowed: "a
    // b.so" becomes "a%20b.so".
    const std::string binary = relativeIri (facts.binaryFileName);
    std::ostringstream out;
    out << "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
        << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
        << "@prefix ui:   <http://lv2plug.in/ns/extensions/ui#> .\n\n"
        << "<" << lv2::kPluginUri << ">\n\ta lv2:Plugin ;\n\tlv2:binary <" << binary << "> ;\n\trdfs:seeAlso <dsp.ttl> .\n\n"
        << "<" << lv2::kUiUri << ">\n\ta ui:X11UI ;\n\tlv2:binary <" << binary << "> ;\n\trdfs:seeAlso <ui.ttl> .\n";
    for (std::size_t p = 0; p < facts.programs.size(); ++p)
    {
        out << "\n<" << presetUri (p) << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << lv2::kPluginUri << "> ;\n"
            << "\trdfs:label " << turtleString (facts.programs[p].name) << " ;\n\trdfs:seeAlso <presets.ttl> .\n";
    }
    return out.str();
}

// Repeats each preset's subject and label from the manifest, then adds its contents. Every program
// needs kNumParameters values in the order of kParameterTable, since symbol and value are paired
// by index.
std::string makePresets (const BundleFacts& facts)
{
    std::ostringstream out;
    out << "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
        << "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
        << "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
        << "@prefix xsd:   <http://www.w3.org/2001/XMLSchema#> .\n";
    for (std::size_t p = 0; p < facts.programs.size(); ++p)
    {
        const auto& program = facts.programs[p];
        // The stored program number counts from zero, unlike the URI: ":preset1" carries 0.
        out << "\n<" << presetUri (p) << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << lv2::kPluginUri << "> ;\n"
            << "\trdfs:label " << turtleString (program.name) << " ;\n"
            << "\tstate:state [\n\t\t<" << lv2::kProgramKeyUri << "> \"" << p << "\"^^xsd:int\n\t] ;\n"
            << "\tlv2:port ";
        for (std::size_t i = 0; i < kNumParameters; ++i)
        {
            // A comma joins every port after the first, so they form one object list of lv2:port.
            out << (i == 0 ? "[\n" : " , [\n") << "\t\tlv2:symbol " << turtleString (kParameterTable[i].id) << " ;\n"
                << "\t\tpset:value " << turtleNumber (program.values[i]) << "\n\t]";
        }
        out << " .\n";
    }
    return out.str();
}

} // namespace spoolwane::lv2ttl
