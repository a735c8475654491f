#pragma once

// The LV2 ports by index. The description generator and the plug-in both read
// this, so the bundle's ports and the code that serves them cannot drift
// apart. Plain C++: the generator has no LV2 instance.

#include "spoolwane/ParameterTable.h"

#include <cstddef>
#include <cstdint>

namespace spoolwane::lv2
{

// The audio ports keep the index and symbol 1.0.0 gave them, so sessions
// that connected them by either still find them.
inline constexpr std::uint32_t kAudioInLeft = 0;
inline constexpr std::uint32_t kAudioInRight = 1;
inline constexpr std::uint32_t kAudioOutLeft = 2;
inline constexpr std::uint32_t kAudioOutRight = 3;
// Transport and tempo from the host (time:Position), for Vary's tempo sync.
inline constexpr std::uint32_t kControlIn = 4;
inline constexpr std::uint32_t kLatencyOut = 5;
// Parameter i of the table is port kFirstParameterPort + i.
inline constexpr std::uint32_t kFirstParameterPort = 6;
inline constexpr std::uint32_t kNumPorts = kFirstParameterPort + (std::uint32_t) kNumParameters;

constexpr bool isParameterPort (std::uint32_t port) noexcept
{
    return port >= kFirstParameterPort && port < kNumPorts;
}

constexpr std::size_t parameterOfPort (std::uint32_t port) noexcept
{
    return (std::size_t) (port - kFirstParameterPort);
}

constexpr std::uint32_t portOfParameter (std::size_t index) noexcept
{
    return kFirstParameterPort + (std::uint32_t) index;
}

// "https://corvale.audio/plugins/spoolwane" and the URIs beside it. The state
// key and the program key are the ones 1.0.0 wrote into sessions and presets.
inline constexpr const char* kPluginUri = "https://corvale.audio/plugins/spoolwane";
inline constexpr const char* kUiUri = "https://corvale.audio/plugins/spoolwane:UI";
inline constexpr const char* kStateKeyUri = "https://corvale.audio/plugins/spoolwane:StateString";
inline constexpr const char* kProgramKeyUri = "https://corvale.audio/plugins/spoolwane:Program";

} // namespace spoolwane::lv2
