#pragma once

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
} // namespace pq
