#pragma once

namespace pq
{
/** Where a knob's parts sit in its reference cell, in natural pixels. */
struct KnobMetrics
{
    float knobSize = 0.0f;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    float knobTop = 0.0f;
    float labelTop = 0.0f;
    float labelHeight = 0.0f;
    float valueTop = 0.0f;
    float valueHeight = 0.0f;
};

/** The fixed record of a knob size class: 0 standard, 1 medium, 2 small.
    Anything else reads as the standard knob. */
const KnobMetrics& knobRoleMetrics (int role) noexcept;
} // namespace pq
