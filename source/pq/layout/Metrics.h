#pragma once

#include "pq/knob/KnobMetrics.h"
#include "pq/layout/Description.h"

// The fixed natural lengths of a laid-out editor, shared by measuring and
// laying out so that both always agree.
namespace pq::layout::metrics
{
constexpr float gap = 8.0f;          // between sections, bands and stacks
constexpr float titleBar = 24.0f;    // top of every section
constexpr float inset = 12.0f;       // body inset from a section's left, right and bottom edges
constexpr float display = 48.0f;     // a section's display cell
constexpr float columnHeader = 20.0f;
constexpr float captionHeight = 14.0f;

// A child may be this much lower than its band before the band looks unbalanced,
// and a section may be given this much beyond its natural height.
constexpr float slackTolerance = 48.0f;

/** Title bar and bottom inset, plus the display when there is one. */
inline float sectionChrome (bool hasDisplay) { return hasDisplay ? 84.0f : 36.0f; }

/** The knob role a row style names: the strip (and any style beyond it)
    takes the medium knob's. */
inline KnobRole knobRoleOf (RowStyle style)
{
    return style == RowStyle::standard ? KnobRole::standard : style == RowStyle::small ? KnobRole::small : KnobRole::medium;
}

/** The knob role whose cell width a row's unit is. */
inline KnobRole knobRoleOf (RowSize size)
{
    return size == RowSize::standard ? KnobRole::standard : size == RowSize::small ? KnobRole::small : KnobRole::medium;
}

inline const KnobMetrics& rowKnob (RowStyle style) { return knobMetrics (knobRoleOf (style)); }

inline float rowHeight (RowStyle style, bool inColumn)
{
    constexpr float stripHeight = 40.0f, smallInColumn = 60.0f;
    if (style == RowStyle::small && inColumn)
        return smallInColumn;
    const bool knobRow = style == RowStyle::standard || style == RowStyle::medium || style == RowStyle::small;
    return knobRow ? rowKnob (style).cellHeight : stripHeight;
}

inline float unitWidth (RowSize size) { return knobMetrics (knobRoleOf (size)).cellWidth; }

inline int spans (const Row& row)
{
    int total = 0;
    for (const auto& slot : row.slots)
        total += slot.span;
    return total;
}

inline float rowWidth (const Row& row) { return unitWidth (row.size) * (float) spans (row); }

inline bool isCompact (CellKind kind) { return kind != CellKind::knob && kind != CellKind::fill; }

inline float compactHeight (CellKind kind) { return kind == CellKind::choice ? 26.0f : 24.0f; }

/** Where the knob circle of a row sits: its diameter and its distance from the row's top. */
struct KnobCircle
{
    float diameter, top;
};

inline KnobCircle knobCircle (RowStyle style) { return { rowKnob (style).knobSize, rowKnob (style).knobTop }; }

/** Where a knob's caption goes when there is no room above the control: its label line. */
inline float knobLabelTop (RowStyle style) { return rowKnob (style).labelTop; }
} // namespace pq::layout::metrics
