/*
 * Sets up lilv for one plug-in and reads what its instances share up front: the constructor finds
 * the plug-in, then turns its port data and presets into plain lists. Those lists do not change
 * afterwards; the URID table does keep growing as URIs are mapped, which is why it alone has a
 * lock. When the plug-in is not found, the error text is set and both lists stay empty.
 */
#include "Lv2SoakWorld.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/presets/presets.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
struct NodeDeleter
{
    void operator() (LilvNode* n) const { lilv_node_free (n); }
};
using Node = std::unique_ptr<LilvNode, NodeDeleter>;
} // namespace

Lv2SoakWorld::Lv2SoakWorld (const std::string& searchPath, const std::string& uri)
{
    // Filled in before the presets are read, because lilv maps URIs through uridMap while it
    // builds their states. The handle is this object, so it has to outlive everything that was
    // given the map.
    uridMap = { this, &Lv2SoakWorld::mapCallback };
    uridUnmap = { this, &Lv2SoakWorld::unmapCallback };

    // Has to come before lilv looks for bundles. The 1 replaces an inherited LV2_PATH, so only
    // searchPath is searched.
    setenv ("LV2_PATH", searchPath.c_str(), 1);
    world = lilv_world_new();
    lilv_world_load_all (world);
    const Node uriNode { lilv_new_uri (world, uri.c_str()) };
    lv2Plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode.get());
    if (lv2Plugin == nullptr)
    {
        problem = "no plug-in " + uri + " under " + searchPath;
        return;
    }

    const Node audioClass { lilv_new_uri (world, LV2_CORE__AudioPort) };
    const Node controlClass { lilv_new_uri (world, LV2_CORE__ControlPort) };
    const Node atomClass { lilv_new_uri (world, LV2_ATOM__AtomPort) };
    const Node inputClass { lilv_new_uri (world, LV2_CORE__InputPort) };
    const Node integer { lilv_new_uri (world, LV2_CORE__integer) };
    const Node toggled { lilv_new_uri (world, LV2_CORE__toggled) };

    const auto count = lilv_plugin_get_num_ports (lv2Plugin);
    std::vector<float> mins (count), maxs (count), defaults (count);
    lilv_plugin_get_port_ranges_float (lv2Plugin, mins.data(), maxs.data(), defaults.data());
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const LilvPort* lp = lilv_plugin_get_port_by_index (lv2Plugin, i);
        Port port;
        port.symbol = lilv_node_as_string (lilv_port_get_symbol (lv2Plugin, lp));
        port.isInput = lilv_port_is_a (lv2Plugin, lp, inputClass.get());
        if (lilv_port_is_a (lv2Plugin, lp, audioClass.get()))
            port.kind = PortKind::audio;
        else if (lilv_port_is_a (lv2Plugin, lp, controlClass.get()))
            port.kind = PortKind::control;
        else if (lilv_port_is_a (lv2Plugin, lp, atomClass.get()))
            port.kind = PortKind::atom;
        port.stepped = lilv_port_has_property (lv2Plugin, lp, integer.get()) || lilv_port_has_property (lv2Plugin, lp, toggled.get());
        // lilv reports a missing range value as NaN. A port that states nothing gets 0 to 1 with
        // default 0; one with only a minimum of 0.5 gets 0.5 to 1 with default 0.5.
        port.minimum = std::isnan (mins[i]) ? 0.0f : mins[i];
        port.maximum = std::isnan (maxs[i]) ? 1.0f : maxs[i];
        port.defaultValue = std::isnan (defaults[i]) ? port.minimum : defaults[i];
        portList.push_back (port);
    }

    const Node presetClass { lilv_new_uri (world, LV2_PRESETS__Preset) };
    const Node labelPredicate { lilv_new_uri (world, "http://www.w3.org/2000/01/rdf-schema#label") };
    LilvNodes* related = lilv_plugin_get_related (lv2Plugin, presetClass.get());
    LILV_FOREACH (nodes, it, related)
    {
        const LilvNode* preset = lilv_nodes_get (related, it);
        // A preset's label and state may sit in a file of its own, so that is loaded before either
        // is looked up.
        lilv_world_load_resource (world, preset);
        LilvNodes* labels = lilv_world_find_nodes (world, preset, labelPredicate.get(), nullptr);
        Preset entry;
        if (labels != nullptr && lilv_nodes_size (labels) > 0)
            entry.label = lilv_node_as_string (lilv_nodes_get_first (labels));
        lilv_nodes_free (labels);
        entry.state = lilv_state_new_from_world (world, &uridMap, preset);
        if (entry.state != nullptr)
            presetList.push_back (entry);
    }
    lilv_nodes_free (related);
}

Lv2SoakWorld::~Lv2SoakWorld()
{
    // The list owns the states, and they go before the world they were made from.
    for (auto& preset : presetList)
        lilv_state_free (preset.state);
    lilv_world_free (world);
}

LV2_URID Lv2SoakWorld::urid (const char* uri)
{
    // The lock covers search and append together, so two threads mapping the same new URI get one
    // number. Numbers start at 1, since LV2 reserves 0 for no URID.
    const std::lock_guard<std::mutex> lock (mapLock);
    for (std::size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri)
            return (LV2_URID) (i + 1);
    uris.emplace_back (uri);
    return (LV2_URID) uris.size();
}

LV2_URID Lv2SoakWorld::mapCallback (LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<Lv2SoakWorld*> (handle)->urid (uri);
}

const char* Lv2SoakWorld::unmapCallback (LV2_URID_Unmap_Handle handle, LV2_URID id)
{
    auto* self = static_cast<Lv2SoakWorld*> (handle);
    const std::lock_guard<std::mutex> lock (self->mapLock);
    // With three URIs mapped, 1 to 3 resolve, and 0 or 4 gives null.
    return id >= 1 && id <= self->uris.size() ? self->uris[id - 1].c_str() : nullptr;
}
