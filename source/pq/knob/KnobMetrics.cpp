/*
 * Keeps the fixed geometry of each knob size in one table.
 */
#include "pq/knob/KnobMetrics.h"

#include <array>
#include <cstddef>

namespace pq
{
const KnobMetrics& knobMetrics (KnobRole role) noexcept
{
    static constexpr std::array<KnobMetrics, 3> roles { {
        { 60.0f, 112.0f, 104.0f, 4.0f, 67.0f, 14.0f, 84.0f, 17.0f }, // standard
        { 46.0f, 84.0f, 90.0f, 4.0f, 53.0f, 14.0f, 70.0f, 17.0f },   // medium
        { 34.0f, 64.0f, 76.0f, 3.0f, 40.0f, 14.0f, 58.0f, 16.0f },   // small
    } };
    // The rows follow the KnobRole values, so both must change together; a role outside the table
    // gets the standard row.
    const auto index = (int) role;
    return roles[(std::size_t) (index >= 0 && index < (int) roles.size() ? index : 0)];
}
} // namespace pq
