#pragma once

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

// What every LV2 instance of a soak shares, as a host shares it: one lilv
// world, the plug-in, its ports and presets, and one URID map (locked: any
// thread may map, the audio threads never do).
class Lv2SoakWorld
{
public:
    enum class PortKind
    {
        audio,
        control,
        atom,
        other
    };

    struct Port
    {
        std::string symbol;
        PortKind kind = PortKind::other;
        bool isInput = false;
        bool stepped = false; // integer or toggled
        float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f;
    };

    struct Preset
    {
        std::string label;
        LilvState* state = nullptr;
    };

    Lv2SoakWorld (const std::string& searchPath, const std::string& uri);
    ~Lv2SoakWorld();

    Lv2SoakWorld (const Lv2SoakWorld&) = delete;
    Lv2SoakWorld& operator= (const Lv2SoakWorld&) = delete;

    const std::string& error() const noexcept { return problem; }
    const LilvPlugin* plugin() const noexcept { return lv2Plugin; }
    const std::vector<Port>& ports() const noexcept { return portList; }
    const std::vector<Preset>& presets() const noexcept { return presetList; }
    LV2_URID_Map* map() noexcept { return &uridMap; }
    LV2_URID_Unmap* unmap() noexcept { return &uridUnmap; }
    LV2_URID urid (const char* uri);

private:
    static LV2_URID mapCallback (LV2_URID_Map_Handle handle, const char* uri);
    static const char* unmapCallback (LV2_URID_Unmap_Handle handle, LV2_URID urid);

    LilvWorld* world = nullptr;
    const LilvPlugin* lv2Plugin = nullptr;
    std::string problem;
    std::vector<Port> portList;
    std::vector<Preset> presetList;
    std::mutex mapLock;
    std::deque<std::string> uris; // URID n is entry n - 1; a deque never moves what unmap handed out
    LV2_URID_Map uridMap {};
    LV2_URID_Unmap uridUnmap {};
};
