/*
 * Drives one LV2 plug-in through lilv, with the host object itself serving as URID table, feature
 * provider and owner of the port memory. The constructor finds the plug-in, builds the features,
 * instantiates it, connects the control and atom ports once and activates it; process() then
 * connects the audio ports anew for each block. Control values live in the port list, so
 * setControl, the state callbacks and the running plug-in all work on the same floats. If loading
 * fails, the instance stays null and the calls that need it do nothing or return an empty result.
 */
#include "Lv2Host.h"
#include "Lv2StateText.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/parameters/parameters.h>
#include <lv2/presets/presets.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
// Room for the plug-in's output events in one block; hosts commonly give 8 KiB.
constexpr std::size_t kAtomBufferBytes = 8192;

// Lets unique_ptr free the nodes that lilv hands over to the caller. Nodes that are only borrowed,
// such as a port's symbol or a member of a collection, must not be wrapped in it, or they would be
// freed twice.
struct NodeDeleter
{
    void operator() (LilvNode* n) const { lilv_node_free (n); }
};
using Node = std::unique_ptr<LilvNode, NodeDeleter>;
} // namespace

// The block size and rate go into members before the body runs, because the options built below
// point at them. Either early return leaves a reason in error and a null instance, with the world
// still there for the destructor to free.
Lv2Host::Lv2Host (const std::string& searchPath, const std::string& uri, double sampleRateHz, int maxBlockSize)
    : maxBlock (maxBlockSize), sampleRate ((float) sampleRateHz)
{
    // lilv reads LV2_PATH when it loads everything it can find.
    setenv ("LV2_PATH", searchPath.c_str(), 1);
    world = lilv_world_new();
    lilv_world_load_all (world);

    const Node uriNode { lilv_new_uri (world, uri.c_str()) };
    // The plug-in belongs to the world: it is not freed separately and is valid only as long as
    // the world is.
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode.get());
    if (plugin == nullptr)
    {
        error = "no plug-in " + uri + " under " + searchPath;
        return;
    }

    // Both handles are this object's address, and the plug-in may keep them for its whole life, so
    // the host has to stay where it was built.
    uridMap = { this, &Lv2Host::mapCallback };
    uridUnmap = { this, &Lv2Host::unmapCallback };

    const LV2_URID intType = map (LV2_ATOM__Int);
    const LV2_URID floatType = map (LV2_ATOM__Float);
    // Each entry holds a pointer to a member, not a value, so the members must outlive the
    // instance. With a maximum of 512 the plug-in reads bounds of 1 and 512 and a nominal length
    // of 512. The entry with zero key and null value ends the list.
    options = {
        { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__minBlockLength), sizeof (std::int32_t), intType, &minBlock },
        { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (std::int32_t), intType, &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__nominalBlockLength), sizeof (std::int32_t), intType, &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, map (LV2_PARAMETERS__sampleRate), sizeof (float), floatType, &sampleRate },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };

    mapFeature = { LV2_URID__map, &uridMap };
    unmapFeature = { LV2_URID__unmap, &uridUnmap };
    optionsFeature = { LV2_OPTIONS__options, options.data() };
    boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // The null pointer ends the list. The list is a member because saving, restoring and
    // storedText pass the same features again later.
    features = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    instance = lilv_plugin_instantiate (plugin, sampleRateHz, features.data());
    if (instance == nullptr)
    {
        error = "lilv could not instantiate " + uri;
        return;
    }

    const Node audioClass { lilv_new_uri (world, LV2_CORE__AudioPort) };
    const Node controlClass { lilv_new_uri (world, LV2_CORE__ControlPort) };
    const Node atomClass { lilv_new_uri (world, LV2_ATOM__AtomPort) };
    const Node inputClass { lilv_new_uri (world, LV2_CORE__InputPort) };

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> defaults (numPorts, 0.0f);
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());

    // Sized once, before anything is connected: the plug-in is given the addresses of controlValue
    // and of the atom buffers, and growing the vector later would move them.
    ports.resize (numPorts);
    for (std::uint32_t i = 0; i < numPorts; ++i)
    {
        const LilvPort* lp = lilv_plugin_get_port_by_index (plugin, i);
        auto& port = ports[i];
        port.symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, lp));
        port.isInput = lilv_port_is_a (plugin, lp, inputClass.get());

        if (lilv_port_is_a (plugin, lp, audioClass.get()))
        {
            // Only the port index is noted here; the buffers come with each process() call.
            // Indices are added in port order, so inputs[0] there belongs to the first audio input
            // port.
            port.kind = PortKind::audio;
            (port.isInput ? audioInputs : audioOutputs).push_back (i);
        }
        else if (lilv_port_is_a (plugin, lp, controlClass.get()))
        {
            port.kind = PortKind::control;
            // lilv reports NaN for a port that declares no default; such a port starts at 0 so
            // that the plug-in does not read NaN. Output ports get a starting value here too.
            port.controlValue = std::isnan (defaults[i]) ? 0.0f : defaults[i];
            lilv_instance_connect_port (instance, i, &port.controlValue);
        }
        else if (lilv_port_is_a (plugin, lp, atomClass.get()))
        {
            port.kind = PortKind::atom;
            // 8192 bytes make 1024 elements of 8 bytes.
            port.atomBuffer.assign (kAtomBufferBytes / sizeof (std::uint64_t), 0);
            lilv_instance_connect_port (instance, i, port.atomBuffer.data());
        }
        else
        {
            // The kind stays PortKind::other, so the lookups by symbol and resetAtomPorts pass
            // over this port.
            lilv_instance_connect_port (instance, i, nullptr);
        }
    }

    // Comes after the ports are connected and has to happen before the first run; the destructor
    // undoes it.
    lilv_instance_activate (instance);
}

// Takes things down in reverse order: deactivate, free the instance, then free the world that owns
// the plug-in's data. After a failed load only the world is left to free.
Lv2Host::~Lv2Host()
{
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
    lilv_world_free (world);
}

// Returns the number a URI already has, or appends it and returns the new table size. The third
// distinct URI is stored at index 2 and gets 3. Numbers start at 1 because LV2 reserves 0 for "no
// URID". Entries are not removed, so a number keeps its meaning for the life of the host.
LV2_URID Lv2Host::map (const char* uriText)
{
    for (std::size_t i = 0; i < uridTable.size(); ++i)
        if (uridTable[i] == uriText)
            return (LV2_URID) (i + 1);
    uridTable.emplace_back (uriText);
    return (LV2_URID) uridTable.size();
}

LV2_URID Lv2Host::mapCallback (LV2_URID_Map_Handle handle, const char* uriText)
{
    return static_cast<Lv2Host*> (handle)->map (uriText);
}

const char* Lv2Host::unmapCallback (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    const auto& table = static_cast<Lv2Host*> (handle)->uridTable;
    // The range check comes before the subtraction is used, so 0 and numbers not yet given out
    // yield null.
    return urid >= 1 && urid <= table.size() ? table[urid - 1].c_str() : nullptr;
}

// Needs only the plug-in's description, so it also works when instantiation failed.
std::string Lv2Host::getName() const
{
    if (plugin == nullptr)
        return {};
    const Node name { lilv_plugin_get_name (plugin) };
    return name ? lilv_node_as_string (name.get()) : std::string();
}

std::vector<std::string> Lv2Host::getPresetLabels() const
{
    std::vector<std::string> labels;
    if (plugin == nullptr)
        return labels;

    const Node presetClass { lilv_new_uri (world, LV2_PRESETS__Preset) };
    const Node labelPredicate { lilv_new_uri (world, "http://www.w3.org/2000/01/rdf-schema#label") };
    LilvNodes* presets = lilv_plugin_get_related (plugin, presetClass.get());
    LILV_FOREACH (nodes, it, presets)
    {
        const LilvNode* preset = lilv_nodes_get (presets, it);
        // A bundle's manifest commonly just names a preset and points to the file that describes
        // it. Without loading that file the label search below could come back empty.
        lilv_world_load_resource (world, preset);
        LilvNodes* found = lilv_world_find_nodes (world, preset, labelPredicate.get(), nullptr);
        // A preset without a label is left out, and one with several counts once, under its first.
        if (found != nullptr && lilv_nodes_size (found) > 0)
            labels.emplace_back (lilv_node_as_string (lilv_nodes_get_first (found)));
        lilv_nodes_free (found);
    }
    lilv_nodes_free (presets);
    return labels;
}

bool Lv2Host::hasMidiPort() const
{
    if (plugin == nullptr)
        return false;
    const Node midiEvent { lilv_new_uri (world, LV2_MIDI__MidiEvent) };
    // Looks at inputs and outputs alike, so a port that only sends MIDI counts as well.
    for (std::uint32_t i = 0; i < lilv_plugin_get_num_ports (plugin); ++i)
        if (lilv_port_supports_event (plugin, lilv_plugin_get_port_by_index (plugin, i), midiEvent.get()))
            return true;
    return false;
}

// Has to run before every block, because the plug-in writes its events over the header of an
// output buffer, and the next block would otherwise see that size and type instead of the room
// available.
void Lv2Host::resetAtomPorts()
{
    const LV2_URID sequenceType = map (LV2_ATOM__Sequence);
    const LV2_URID chunkType = map (LV2_ATOM__Chunk);

    for (auto& port : ports)
    {
        if (port.kind != PortKind::atom)
            continue;
        auto* seq = reinterpret_cast<LV2_Atom_Sequence*> (port.atomBuffer.data());
        if (port.isInput)
        {
            // An empty event sequence: no parameter changes, no transport.
            seq->atom.size = sizeof (LV2_Atom_Sequence_Body);
            // The size set above leaves out the atom header and covers just the 8-byte sequence
            // body, which is what marks the sequence as having no events.
            seq->atom.type = sequenceType;
            // Unit 0 means that event times are counted in audio frames.
            seq->body.unit = 0;
            seq->body.pad = 0;
        }
        else
        {
            // The plug-in may fill the whole buffer.
            seq->atom.size = (std::uint32_t) (kAtomBufferBytes - sizeof (LV2_Atom));
            // By LV2 convention an output sequence port arrives as a chunk whose size is its
            // capacity, here 8192 - 8 = 8184 bytes after the header.
            seq->atom.type = chunkType;
        }
    }
}

// Connecting the audio ports on each call lets the caller change buffers between blocks, or use
// one buffer for an input and an output. The caller must keep numSamples within the maximum given
// to the constructor; it is not checked here.
void Lv2Host::process (const float* const* inputs, float* const* outputs, int numSamples)
{
    if (instance == nullptr)
        return;

    for (std::size_t i = 0; i < audioInputs.size(); ++i)
        lilv_instance_connect_port (instance, (std::uint32_t) audioInputs[i], const_cast<float*> (inputs[i]));
    for (std::size_t i = 0; i < audioOutputs.size(); ++i)
        lilv_instance_connect_port (instance, (std::uint32_t) audioOutputs[i], outputs[i]);

    resetAtomPorts();
    lilv_instance_run (instance, (std::uint32_t) numSamples);
}

// Gives what the plug-in wrote in its latest run; before the first run, the port's default or 0.
float Lv2Host::getControlOutput (const std::string& symbol) const
{
    for (const auto& port : ports)
        if (port.kind == PortKind::control && ! port.isInput && port.symbol == symbol)
            return port.controlValue;
    return std::numeric_limits<float>::quiet_NaN();
}

float Lv2Host::getControl (const std::string& symbol) const
{
    for (const auto& port : ports)
        if (port.kind == PortKind::control && port.isInput && port.symbol == symbol)
            return port.controlValue;
    return std::numeric_limits<float>::quiet_NaN();
}

// The port is connected to this very float, so the plug-in finds the new value at its next run.
// The value is stored as given, without clamping it to the port's range.
bool Lv2Host::setControl (const std::string& symbol, float value)
{
    for (auto& port : ports)
    {
        if (port.kind == PortKind::control && port.isInput && port.symbol == symbol)
        {
            port.controlValue = value;
            return true;
        }
    }
    return false;
}

// lilv calls this during saveState to ask for a port's value. It answers with a pointer to the
// live float, or with null and a size and type of 0 for a symbol that is not a control input.
const void* Lv2Host::portValueCallback (const char* symbol, void* self, std::uint32_t* size, std::uint32_t* type)
{
    auto* host = static_cast<Lv2Host*> (self);
    for (auto& port : host->ports)
    {
        if (port.kind == PortKind::control && port.isInput && port.symbol == symbol)
        {
            *size = sizeof (float);
            *type = host->map (LV2_ATOM__Float);
            return &port.controlValue;
        }
    }
    *size = 0;
    *type = 0;
    return nullptr;
}

// lilv calls this during restoreState for port values in the state. Numbers may come as float,
// double or 32-bit int, so an int 3 is stored as 3.0f. A value of another type or size is ignored,
// and so is an unknown symbol, since setControl's result is not used.
void Lv2Host::setPortValueCallback (const char* symbol, void* self, const void* value, std::uint32_t size, std::uint32_t type)
{
    auto* host = static_cast<Lv2Host*> (self);
    if (type == host->map (LV2_ATOM__Float) && size == sizeof (float))
        host->setControl (symbol, *static_cast<const float*> (value));
    else if (type == host->map (LV2_ATOM__Double) && size == sizeof (double))
        host->setControl (symbol, (float) *static_cast<const double*> (value));
    else if (type == host->map (LV2_ATOM__Int) && size == sizeof (std::int32_t))
        host->setControl (symbol, (float) *static_cast<const std::int32_t*> (value));
}

LilvState* Lv2Host::saveState()
{
    if (instance == nullptr)
        return nullptr;
    // The four null arguments are directories for files, so this save offers lilv no place to put
    // any.
    return lilv_state_new_from_instance (plugin, instance, &uridMap, nullptr, nullptr, nullptr, nullptr,
                                         &Lv2Host::portValueCallback, this,
                                         LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
}

// Accepts null and then does nothing, so the result of loadPreset can be passed in without a
// check.
void Lv2Host::restoreState (const LilvState* state)
{
    if (instance != nullptr && state != nullptr)
        lilv_state_restore (state, instance, &Lv2Host::setPortValueCallback, this, 0, features.data());
}

LilvState* Lv2Host::loadPreset (const std::string& label)
{
    if (plugin == nullptr)
        return nullptr;
    const Node presetClass { lilv_new_uri (world, LV2_PRESETS__Preset) };
    const Node labelPredicate { lilv_new_uri (world, "http://www.w3.org/2000/01/rdf-schema#label") };
    LilvState* found = nullptr;
    LilvNodes* presets = lilv_plugin_get_related (plugin, presetClass.get());
    LILV_FOREACH (nodes, it, presets)
    {
        const LilvNode* preset = lilv_nodes_get (presets, it);
        lilv_world_load_resource (world, preset);
        LilvNodes* labels = lilv_world_find_nodes (world, preset, labelPredicate.get(), nullptr);
        // The comparison must be done before the labels are freed, since the string it reads
        // belongs to them.
        const bool matches = labels != nullptr && lilv_nodes_size (labels) > 0
                             && label == lilv_node_as_string (lilv_nodes_get_first (labels));
        lilv_nodes_free (labels);
        // The loop runs on after a match, and the null check keeps the first one; without it, a
        // second preset with the same label would replace the first state and leak it.
        if (matches && found == nullptr)
            found = lilv_state_new_from_world (world, &uridMap, preset);
    }
    lilv_nodes_free (presets);
    return found;
}


std::string Lv2Host::storedText (const std::string& keyUri)
{
    if (instance == nullptr)
        return {};
    // Null when the plug-in has no state interface.
    const auto* iface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    if (iface == nullptr)
        return {};
    // The key goes through the same table the plug-in maps with, so both sides use the same number
    // for it.
    return lv2state::savedText (*iface, lilv_instance_get_handle (instance), map (keyUri.c_str()), features.data());
}
