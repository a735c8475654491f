#pragma once

#include "pq/knob/KnobMetrics.h"

namespace pq
{
/** A knob's size class. Layout rows of the same number are built of its cells,
    and the slider keeps it as an int property (keys::knobRole). */
enum class KnobRole : int
{
    standard = 0,
    medium = 1,
    small = 2,
};

/** The knob's geometry, from the one table every layout and painter reads. */
inline const KnobMetrics& knobMetrics (KnobRole role) noexcept { return knobRoleMetrics ((int) role); }
} // namespace pq
