#pragma once

// The engine's smoothed controls glide as v += (target - v) * k. Such a glide
// reaches a point where one more step leaves v unchanged, bit for bit, and it
// then stays there for as long as target and k hold: a chunk that starts
// settled can take v as a constant instead of stepping it frame by frame.

namespace spoolwane
{

inline bool isSettled (float value, float target, float k) noexcept { return value + (target - value) * k == value; }

} // namespace spoolwane
