// dsp.ttl and ui.ttl: what hosts read before they load the binary.

#include "BundleText.h"
#include "TurtleText.h"

#include "lv2/Lv2PortLayout.h"
#include "spoolwane/engine/MachineProfiles.h"

#include <sstream>
#include <stdexcept>

namespace spoolwane::lv2ttl
{

namespace
{
// Prefixes for the text makePluginDescription writes: a term from another vocabulary needs its
// prefix declared here, or the Turtle will not parse.
constexpr const char* kPrefixes = "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
                                  "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
                                  "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
                                  "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
                                  "@prefix bufs:  <http://lv2plug.in/ns/ext/buf-size#> .\n"
                                  "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
                                  "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
                                  "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                  "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                  "@prefix time:  <http://lv2plug.in/ns/ext/time#> .\n"
                                  "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
                                  "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                                  "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n"
                                  "@prefix xsd:   <http://www.w3.org/2001/XMLSchema#> .\n\n";

// The table's unit texts as LV2 units; a unit added to the table must be
// given one here, or the build stops.
std::string lv2Unit (const ParameterSpec& spec)
{
    const std::string unit = spec.unit;
    if (unit.empty())
        return {};
    if (unit == "%")
        return "units:pc";
    if (unit == "s")
        return "units:s";
    if (unit == "dB")
        return "units:db";
    // The exception passes through makePluginDescription, so no partial description is returned
    // for a unit without a mapping.
    throw std::runtime_error ("no LV2 unit for \"" + unit + "\" (parameter " + spec.id + ")");
}

// Writes the body of one port; the caller supplies the brackets. channel counts from 0 while
// symbols count from 1: an input with channel 0 becomes "audio_in_1", named Left. The group
// address is the plug-in URI plus ":input" or ":output" and must match the groups
// makePluginDescription declares.
void writeAudioPort (std::ostringstream& out, std::uint32_t index, bool isInput, int channel)
{
    out << "\t\ta lv2:" << (isInput ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n"
        << "\t\tlv2:index " << index << " ;\n"
        << "\t\tlv2:symbol \"" << (isInput ? "audio_in_" : "audio_out_") << channel + 1 << "\" ;\n"
        << "\t\tlv2:name \"" << (channel == 0 ? "Left" : "Right") << "\" ;\n"
        << "\t\tpg:group <" << lv2::kPluginUri << (isInput ? ":input" : ":output") << "> ;\n"
        << "\t\tlv2:designation pg:" << (channel == 0 ? "left" : "right") << " ;\n";
}

// i is a row of kParameterTable, not a port number; portOfParameter turns it into the port index.
// The parameter ID becomes the LV2 symbol, so it must consist of letters, digits and underscores
// and not start with a digit. Hosts identify ports by symbol, so renaming an ID can break saved
// sessions.
void writeParameterPort (std::ostringstream& out, std::size_t i)
{
    const auto& spec = kParameterTable[i];
    out << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
        << "\t\tlv2:index " << lv2::portOfParameter (i) << " ;\n"
        << "\t\tlv2:symbol " << turtleString (spec.id) << " ;\n"
        << "\t\tlv2:name " << turtleString (spec.name) << " ;\n"
        << "\t\tlv2:default " << turtleNumber (spec.defaultValue) << " ;\n"
        << "\t\tlv2:minimum " << turtleNumber (spec.min) << " ;\n"
        << "\t\tlv2:maximum " << turtleNumber (spec.max) << " ;\n";
    if (const auto unit = lv2Unit (spec); ! unit.empty())
        out << "\t\tunits:unit " << unit << " ;\n";

    switch (spec.kind)
    {
        case ParameterKind::continuous:
            break;
        case ParameterKind::toggle:
            out << "\t\tlv2:portProperty lv2:toggled ;\n";
            break;
        case ParameterKind::choice:
            // A choice parameter is given the machine profile names, with the profile's position
            // as value, from 0 to kNumMachineProfiles - 1. A choice with other entries would need
            // its own list here.
            out << "\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n";
            for (int p = 0; p < kNumMachineProfiles; ++p)
            {
                out << "\t\tlv2:scalePoint [\n"
                    << "\t\t\trdfs:label " << turtleString (kMachineProfiles[(std::size_t) p].name) << " ;\n"
                    << "\t\t\trdf:value " << turtleNumber (p) << "\n"
                    << "\t\t] ;\n";
            }
            break;
    }
}
} // namespace

// Builds the text as a series of Turtle subjects, each closed by a full stop. Of facts it uses the
// three version numbers and leaves the programs alone.
std::string makePluginDescription (const BundleFacts& facts)
{
    const std::string uri = lv2::kPluginUri;
    std::ostringstream out;
    out << kPrefixes;

    // writeAudioPort, pg:mainInput and pg:mainOutput refer to these two groups by address.
    // pg:source marks the output as derived from the input.
    out << "<" << uri << ":input>\n\ta pg:InputGroup , pg:StereoGroup ;\n\tlv2:symbol \"input\" ;\n\tlv2:name \"Input\" .\n\n"
        << "<" << uri << ":output>\n\ta pg:OutputGroup , pg:StereoGroup ;\n\tlv2:symbol \"output\" ;\n\tlv2:name \"Output\" ;\n"
        << "\tpg:source <" << uri << ":input> .\n\n";

    out << "<" << lv2::kProgramKeyUri << ">\n\ta rdf:Property ;\n\trdfs:label \"Program\" ;\n\trdfs:range xsd:int ;\n"
        << "\trdfs:comment \"The factory program a preset of this plug-in loads, by number.\" .\n\n"
        << "<" << lv2::kStateKeyUri << ">\n\ta rdf:Property ;\n\trdfs:label \"State\" ;\n\trdfs:range atom:String ;\n"
        << "\trdfs:comment \"The plug-in's whole state: parameters, Vary, preset name, random amount and editor size.\" .\n\n";

    // LV2 has no major version property, so the major number appears in doap:revision alone: 1.4.2
    // gives revision "1.4.2", minorVersion 4 and microVersion 2. The host features are listed as
    // optional, so a host without them may still load the plug-in.
    out << "<" << uri << ">\n"
        << "\ta lv2:Plugin , lv2:SimulatorPlugin , doap:Project ;\n"
        << "\tdoap:name \"Corvale Umberine\" ;\n"
        << "\trdfs:comment \"Lo-fi tape machine: wow, flutter, dropouts, saturation, hiss and a motor that stops and starts.\" ;\n"
        << "\tdoap:license <http://spdx.org/licenses/GPL-3.0-or-later> ;\n"
        << "\tdoap:maintainer [\n\t\ta foaf:Organization ;\n\t\tfoaf:name \"Corvale Audio\"\n\t] ;\n"
        << "\tdoap:release [\n\t\ta doap:Version ;\n\t\tdoap:revision \"" << facts.majorVersion << "." << facts.minorVersion
        << "." << facts.microVersion << "\"\n\t] ;\n"
        << "\tlv2:minorVersion " << facts.minorVersion << " ;\n"
        << "\tlv2:microVersion " << facts.microVersion << " ;\n"
        << "\tui:ui <" << lv2::kUiUri << "> ;\n"
        << "\tlv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options ;\n"
        << "\topts:supportedOption bufs:maxBlockLength ;\n"
        << "\tlv2:extensionData state:interface ;\n"
        << "\tpg:mainInput <" << uri << ":input> ;\n"
        << "\tpg:mainOutput <" << uri << ":output> ;\n"
        << "\tlv2:port [\n";

    // Each "] , [" closes one port and opens the next; the first "[" came from the block above.
    // The host goes by lv2:index, not by the order in the text.
    writeAudioPort (out, lv2::kAudioInLeft, true, 0);
    out << "\t] , [\n";
    writeAudioPort (out, lv2::kAudioInRight, true, 1);
    out << "\t] , [\n";
    writeAudioPort (out, lv2::kAudioOutLeft, false, 0);
    out << "\t] , [\n";
    writeAudioPort (out, lv2::kAudioOutRight, false, 1);
    // connectionOptional lets a host leave the transport port unconnected. The latency port is an
    // output the host reads, in frames, to compensate for the delay.
    out << "\t] , [\n"
        << "\t\ta lv2:InputPort , atom:AtomPort ;\n"
        << "\t\tatom:bufferType atom:Sequence ;\n"
        << "\t\tatom:supports time:Position ;\n"
        << "\t\tlv2:designation lv2:control ;\n"
        << "\t\tlv2:index " << lv2::kControlIn << " ;\n"
        << "\t\tlv2:symbol \"control\" ;\n"
        << "\t\tlv2:name \"Transport\" ;\n"
        << "\t\tlv2:portProperty lv2:connectionOptional ;\n"
        << "\t] , [\n"
        << "\t\ta lv2:OutputPort , lv2:ControlPort ;\n"
        << "\t\tlv2:index " << lv2::kLatencyOut << " ;\n"
        << "\t\tlv2:symbol \"latency\" ;\n"
        << "\t\tlv2:name \"Latency\" ;\n"
        << "\t\tlv2:designation lv2:latency ;\n"
        << "\t\tlv2:portProperty lv2:reportsLatency , lv2:integer , pprop:notOnGUI ;\n"
        << "\t\tunits:unit units:frame ;\n";
    // The separator goes before each parameter, so the first pass closes the latency port and the
    // line after the loop closes the last parameter.
    for (std::size_t i = 0; i < kNumParameters; ++i)
    {
        out << "\t] , [\n";
        writeParameterPort (out, i);
    }
    out << "\t] .\n";
    return out.str();
}

std::string makeUiDescription()
{
    std::ostringstream out;
    // This text declares its own prefixes and has none for instance-access, so that feature is
    // written as a full address. kUiUri is also what the plug-in's ui:ui line names, which is how
    // a host connects the two. ui:idleInterface stands under both requiredFeature and
    // extensionData because the host has to call it and the UI has to provide it.
    out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix ui:  <http://lv2plug.in/ns/extensions/ui#> .\n\n"
        << "<" << lv2::kUiUri << ">\n"
        << "\ta ui:X11UI ;\n"
        // The live displays read the running processor: hosts that cannot
        // hand over the instance show their own controls instead.
        << "\tlv2:requiredFeature ui:idleInterface , ui:parent , <http://lv2plug.in/ns/ext/instance-access> ;\n"
        << "\tlv2:optionalFeature ui:resize , ui:touch ;\n"
        << "\tlv2:extensionData ui:idleInterface , ui:resize .\n";
    return out.str();
}

} // namespace spoolwane::lv2ttl
