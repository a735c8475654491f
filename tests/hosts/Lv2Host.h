#pragma once

#include <lilv/lilv.h>
#include <lv2/state/state.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <string>
#include <vector>

// A minimal LV2 host on lilv: it offers the features a plug-in host commonly
// provides (URID map and unmap, options with the block bounds and sample
// rate, bounded block length), connects every port and runs the plug-in on
// caller-supplied audio.
class Lv2Host
{
public:
    // `searchPath` is used as LV2_PATH; `uri` names the plug-in to load.
    Lv2Host (const std::string& searchPath, const std::string& uri, double sampleRateHz, int maxBlockSize);
    ~Lv2Host();

    Lv2Host (const Lv2Host&) = delete;
    Lv2Host& operator= (const Lv2Host&) = delete;

    bool isLoaded() const noexcept { return instance != nullptr; }
    const std::string& getError() const noexcept { return error; }

    std::string getName() const;
    std::vector<std::string> getPresetLabels() const;
    int getNumAudioInputs() const noexcept { return (int) audioInputs.size(); }
    int getNumAudioOutputs() const noexcept { return (int) audioOutputs.size(); }
    bool hasMidiPort() const;

    // Runs one block of at most the maximum block size; `inputs` and
    // `outputs` hold one pointer per audio port.
    void process (const float* const* inputs, float* const* outputs, int numSamples);

    // Value of a control output port by symbol (such as "latency"), NaN when absent.
    float getControlOutput (const std::string& symbol) const;
    // A control input port's value by symbol (NaN when absent), and setting
    // it as a host does between blocks; false for an unknown symbol.
    float getControl (const std::string& symbol) const;
    bool setControl (const std::string& symbol, float value);

    LilvWorld* getWorld() const noexcept { return world; }
    // What a host hands a UI as instance-access: the plug-in's own handle.
    void* getInstanceHandle() const noexcept { return instance != nullptr ? lilv_instance_get_handle (instance) : nullptr; }
    const LilvPlugin* getPlugin() const noexcept { return plugin; }

    // The host's side of the state extension, through lilv: the instance's
    // state with the input ports' values (free with lilv_state_free), and a
    // restore that sets the ports the state holds.
    LilvState* saveState();
    void restoreState (const LilvState* state);
    // A preset of the bundle by its label, ready to restore; null when none.
    LilvState* loadPreset (const std::string& label);
    // The text the plug-in itself stores under `keyUri`, asked directly
    // through its state interface; empty when it stores none.
    std::string storedText (const std::string& keyUri);
    LV2_URID_Map* getMap() noexcept { return &uridMap; }
    LV2_URID_Unmap* getUnmap() noexcept { return &uridUnmap; }

private:
    enum class PortKind { audio, control, atom, other };

    struct Port
    {
        std::string symbol;
        bool isInput = false;
        PortKind kind = PortKind::other;
        float controlValue = 0.0f;
        std::vector<std::uint64_t> atomBuffer; // 8-byte aligned, as atoms require
    };

    LV2_URID map (const char* uriText);
    static LV2_URID mapCallback (LV2_URID_Map_Handle handle, const char* uriText);
    static const char* unmapCallback (LV2_URID_Unmap_Handle handle, LV2_URID urid);
    void resetAtomPorts();
    static const void* portValueCallback (const char* symbol, void* self, std::uint32_t* size, std::uint32_t* type);
    static void setPortValueCallback (const char* symbol, void* self, const void* value, std::uint32_t size, std::uint32_t type);

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::string error;

    std::vector<std::string> uridTable; // URID n is entry n - 1
    LV2_URID_Map uridMap {};
    LV2_URID_Unmap uridUnmap {};
    std::int32_t minBlock = 1, maxBlock = 0;
    float sampleRate = 0.0f;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature {}, unmapFeature {}, optionsFeature {}, boundedFeature {};
    std::vector<const LV2_Feature*> features;

    std::vector<Port> ports;
    std::vector<std::size_t> audioInputs, audioOutputs;
};
