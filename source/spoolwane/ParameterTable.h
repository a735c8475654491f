#pragma once

// The thirteen parameters, once: IDs, names, ranges, defaults and units. The
// parameter layout, the processor's value slots, the factory presets and the
// renderer's help all derive from this table, so a parameter added or moved
// here moves everywhere. Plain C++: the renderer's option parser reads it
// without JUCE.

#include "engine/MachineProfiles.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace spoolwane
{

namespace param_ids
{
inline constexpr const char* wow = "wow";
inline constexpr const char* flutter = "flutter";
inline constexpr const char* dropout = "dropout";
inline constexpr const char* drive = "drive";
inline constexpr const char* profile = "profile";
inline constexpr const char* width = "width";
inline constexpr const char* noise = "noise";
inline constexpr const char* running = "running";
inline constexpr const char* time = "time";
inline constexpr const char* bias = "bias";
inline constexpr const char* crush = "crush";
inline constexpr const char* mix = "mix";
inline constexpr const char* output = "output";
} // namespace param_ids

enum class ParameterKind
{
    continuous,
    choice, // over the machine profiles
    toggle,
};

struct ParameterSpec
{
    const char* id;
    const char* name;
    ParameterKind kind;
    float min;
    float max;
    float defaultValue; // plain units; the index for the choice, 0/1 for the toggle
    const char* unit;
    std::optional<float> centre; // plain value at mid travel; none keeps the knob linear
};

// In index order: a parameter's index is its position here.
inline constexpr ParameterSpec kParameterTable[] = {
    { param_ids::wow, "Wow", ParameterKind::continuous, 0.0f, 100.0f, 15.0f, "%", std::nullopt },
    { param_ids::flutter, "Flutter", ParameterKind::continuous, 0.0f, 100.0f, 10.0f, "%", std::nullopt },
    { param_ids::dropout, "Dropout", ParameterKind::continuous, 0.0f, 100.0f, 0.0f, "%", std::nullopt },
    { param_ids::drive, "Drive", ParameterKind::continuous, 0.0f, 100.0f, 30.0f, "%", std::nullopt },
    { param_ids::profile, "Profile", ParameterKind::choice, 0.0f, (float) (kNumMachineProfiles - 1), 0.0f, "", std::nullopt },
    { param_ids::width, "Width", ParameterKind::continuous, 0.0f, 100.0f, 100.0f, "%", std::nullopt },
    { param_ids::noise, "Noise", ParameterKind::continuous, 0.0f, 100.0f, 15.0f, "%", std::nullopt },
    { param_ids::running, "Start/Stop", ParameterKind::toggle, 0.0f, 1.0f, 1.0f, "", std::nullopt },
    { param_ids::time, "Time", ParameterKind::continuous, 0.5f, 5.0f, 1.5f, "s", 1.75f },
    { param_ids::bias, "Bias", ParameterKind::continuous, 0.0f, 100.0f, 15.0f, "%", std::nullopt },
    { param_ids::crush, "Crush", ParameterKind::continuous, 0.0f, 100.0f, 0.0f, "%", std::nullopt },
    { param_ids::mix, "Mix", ParameterKind::continuous, 0.0f, 100.0f, 100.0f, "%", std::nullopt },
    // -1 dB sits at mid travel.
    { param_ids::output, "Output", ParameterKind::continuous, -24.0f, 12.0f, 0.0f, "dB", -1.0f },
};

inline constexpr std::size_t kNumParameters = std::size (kParameterTable);

// The index of an ID in the table, or kNumParameters for an unknown one.
constexpr std::size_t parameterIndex (std::string_view id) noexcept
{
    for (std::size_t i = 0; i < kNumParameters; ++i)
        if (std::string_view (kParameterTable[i].id) == id)
            return i;
    return kNumParameters;
}

} // namespace spoolwane
