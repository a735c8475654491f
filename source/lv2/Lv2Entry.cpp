// The two entry points LV2 hosts look up in the binary: the plug-in and its
// editor. Everything else in the library stays hidden.

#include "Lv2MessageLoop.h"

#include "Lv2Plugin.h"
#include "Lv2Ui.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>

#include <cstring>

namespace
{
using spoolwane::lv2::Lv2Plugin;
using spoolwane::lv2::Lv2Ui;

// Walks the host's feature list, which ends with a null entry; the list itself may be null too. A
// feature that carries no data comes back as the feature itself, so null means only that the host
// did not list it.
const void* findFeature (const LV2_Feature* const* features, const char* uri)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return (*feature)->data != nullptr ? (*feature)->data : *feature;
    return nullptr;
}

// The host's bufs:maxBlockLength, or 0 when it gives none.
int findMaxBlock (const LV2_Feature* const* features, const LV2_URID_Map* map)
{
    const auto* options = static_cast<const LV2_Options_Option*> (findFeature (features, LV2_OPTIONS__options));
    if (options == nullptr || map == nullptr)
        return 0;
    // Option keys and types are numbers the host hands out at run time, so the URIs have to be
    // mapped before anything can be compared.
    const LV2_URID key = map->map (map->handle, LV2_BUF_SIZE__maxBlockLength);
    const LV2_URID intType = map->map (map->handle, LV2_ATOM__Int);
    const LV2_URID longType = map->map (map->handle, LV2_ATOM__Long);
    // The option array has no length; an entry with key 0 ends it.
    for (const auto* option = options; option->key != 0; ++option)
    {
        if (option->key != key || option->value == nullptr)
            continue;
        // The type and size must both match before the value is read through a typed pointer. An
        // entry of another type is passed over and the search goes on, ending in 0 if nothing
        // fits.
        if (option->type == intType && option->size == sizeof (std::int32_t))
            return *static_cast<const std::int32_t*> (option->value);
        if (option->type == longType && option->size == sizeof (std::int64_t))
            return (int) *static_cast<const std::int64_t*> (option->value);
    }
    return 0;
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
{
    // Null when the host offers no URID map. findMaxBlock then returns 0, and the constructor is
    // handed the null as well.
    const auto* map = static_cast<const LV2_URID_Map*> (findFeature (features, LV2_URID__map));
    // Nothing may leave through the C interface; a host takes null as "could not".
    try
    {
        // The host owns the plug-in from here on, through the handle; the cleanup entry in
        // lv2_descriptor deletes it.
        return new Lv2Plugin (sampleRate, findMaxBlock (features, map), map);
    }
    catch (...)
    {
        return nullptr;
    }
}

LV2_State_Status saveState (LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t,
                            const LV2_Feature* const*)
{
    return static_cast<Lv2Plugin*> (instance)->save (store, handle);
}

LV2_State_Status restoreState (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                               uint32_t, const LV2_Feature* const*)
{
    return static_cast<Lv2Plugin*> (instance)->restore (retrieve, handle);
}

// The host keeps the returned pointer and calls through it later, so the table is static and not a
// local.
const void* extensionData (const char* uri)
{
    static const LV2_State_Interface state { saveState, restoreState };
    return std::strcmp (uri, LV2_STATE__interface) == 0 ? &state : nullptr;
}

//==============================================================================
LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write,
                            LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    // Hosts that run the plug-in elsewhere (bridged, out of process) cannot
    // grant the instance; the description says so, and they show their own
    // controls, which drive the ports.
    auto* plugin = static_cast<Lv2Plugin*> (const_cast<void*> (findFeature (features, LV2_INSTANCE_ACCESS_URI)));
    auto* parent = const_cast<void*> (findFeature (features, LV2_UI__parent));
    // The editor works directly on the plug-in object and is embedded in the host's window, so it
    // is not built without both, nor without a place to return its widget.
    if (plugin == nullptr || parent == nullptr || widget == nullptr)
        return nullptr;

    // Makes this (the host's UI) thread JUCE's message thread before any
    // component exists.
    const juce::SharedResourcePointer<juce::HostDrivenEventLoop> eventLoop;
    Lv2Ui::HostFeatures host;
    host.write = write;
    host.controller = controller;
    host.parent = parent;
    // This one and touch are optional: each stays null when the host does not list the feature,
    // and the editor is still created.
    host.resize = static_cast<const LV2UI_Resize*> (findFeature (features, LV2_UI__resize));
    host.touch = static_cast<const LV2UI_Touch*> (findFeature (features, LV2_UI__touch));

    try
    {
        auto ui = std::make_unique<Lv2Ui> (*plugin, host);
        *widget = ui->getWidget();
        // The unique_ptr gives up the editor only when there is a widget to show. Otherwise the
        // editor is deleted on the way out and the host gets null. After release the host's handle
        // is the owner, until cleanupUi.
        return *widget != nullptr ? ui.release() : nullptr;
    }
    catch (...)
    {
        return nullptr;
    }
}

void cleanupUi (LV2UI_Handle handle)
{
    // Declared before the delete so that it is let go after it: the editor's components are taken
    // down while this thread still counts as JUCE's message thread.
    const juce::SharedResourcePointer<juce::HostDrivenEventLoop> eventLoop;
    delete static_cast<Lv2Ui*> (handle);
}

void portEvent (LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    static_cast<Lv2Ui*> (handle)->portEvent (port, size, format, buffer);
}

int idle (LV2UI_Handle handle)
{
    return static_cast<Lv2Ui*> (handle)->idle();
}

// The handle is cast straight to the editor, so it has to be the one instantiateUi returned, not
// the handle of the host's own resize feature.
int resizeUi (LV2UI_Feature_Handle handle, int width, int height)
{
    return static_cast<Lv2Ui*> (handle)->hostResize (width, height);
}

const void* uiExtensionData (const char* uri)
{
    static const LV2UI_Idle_Interface idleInterface { idle };
    // The null is the struct's handle field, which resizeUi does not use; it works from the handle
    // passed in the call.
    static const LV2UI_Resize resize { nullptr, resizeUi };
    if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
        return &idleInterface;
    if (std::strcmp (uri, LV2_UI__resize) == 0)
        return &resize;
    // Null tells the host that the editor does not offer the extension it asked for.
    return nullptr;
}
} // namespace

// Hosts count up from index 0 until they get null, so answering only 0 announces a single plug-in.
// The descriptor is static because the host goes on using it after the call.
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    // Filled by position, so the order must stay that of LV2_Descriptor: instantiate,
    // connect_port, activate, run, deactivate, cleanup, extension_data. The empty lambda is
    // deactivate, which has nothing to do here; the one after it deletes the object that
    // instantiate made.
    static const LV2_Descriptor descriptor {
        spoolwane::lv2::kPluginUri,
        instantiate,
        [] (LV2_Handle instance, uint32_t port, void* data) { static_cast<Lv2Plugin*> (instance)->connect (port, data); },
        [] (LV2_Handle instance) { static_cast<Lv2Plugin*> (instance)->activate(); },
        [] (LV2_Handle instance, uint32_t numSamples) { static_cast<Lv2Plugin*> (instance)->run (numSamples); },
        [] (LV2_Handle) {},
        [] (LV2_Handle instance) { delete static_cast<Lv2Plugin*> (instance); },
        extensionData,
    };
    return index == 0 ? &descriptor : nullptr;
}

// Works like lv2_descriptor, with a list of its own for editors: index 0 is the one editor, and
// null ends the host's count.
LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    static const LV2UI_Descriptor descriptor {
        spoolwane::lv2::kUiUri, instantiateUi, cleanupUi, portEvent, uiExtensionData,
    };
    return index == 0 ? &descriptor : nullptr;
}
