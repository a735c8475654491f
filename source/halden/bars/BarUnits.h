#pragma once

namespace halden
{
// Both bars lay themselves out in natural units in the layout mode: a bar is
// this many of them high, whatever its height in pixels.
inline constexpr float kBarLayoutUnits = 22.0f;
} // namespace halden
