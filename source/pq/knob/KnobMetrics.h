#pragma once

#include "pq/knob/KnobRole.h"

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

/** The knob's geometry, from the one table every layout and painter reads. */
const KnobMetrics& knobMetrics (KnobRole role) noexcept;
} // namespace pq
