#pragma once

#include "pq/knob/KnobRole.h"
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

/** The knob whose cells a row of this style (or unit size) is built of: 0
    standard, 2 small; the strip (3) and every other number take the medium knob's. */
inline const KnobMetrics& rowKnob (int styleOrSize)
{
    return knobMetrics (styleOrSize == (int) KnobRole::standard ? KnobRole::standard
                        : styleOrSize == (int) KnobRole::small  ? KnobRole::small
                                                                : KnobRole::medium);
}

inline float rowHeight (int style, bool inColumn)
{
    constexpr float stripHeight = 40.0f, smallInColumn = 60.0f;
    if (style == (int) KnobRole::small && inColumn)
        return smallInColumn;
    const bool knobRow = style == (int) KnobRole::standard || style == (int) KnobRole::medium || style == (int) KnobRole::small;
    return knobRow ? rowKnob (style).cellHeight : stripHeight;
}

inline float unitWidth (int size) { return rowKnob (size).cellWidth; }

inline int spans (const Row& row)
{
    int total = 0;
    for (const auto& slot : row.slots)
        total += slot.span;
    return total;
}

inline float rowWidth (const Row& row) { return unitWidth (row.size) * (float) spans (row); }

inline bool isCompact (int kind) { return kind != CellKind::knob && kind != CellKind::fill; }

inline float compactHeight (int kind) { return kind == CellKind::choice ? 26.0f : 24.0f; }

/** Where the knob circle of a row sits: its diameter and its distance from the row's top. */
struct KnobCircle
{
    float diameter, top;
};

inline KnobCircle knobCircle (int style) { return { rowKnob (style).knobSize, rowKnob (style).knobTop }; }

/** Where a knob's caption goes when there is no room above the control: its label line. */
inline float knobLabelTop (int style) { return rowKnob (style).labelTop; }
} // namespace pq::layout::metrics
