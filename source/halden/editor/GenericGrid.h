#pragma once

#include <juce_graphics/juce_graphics.h>

namespace halden::grid
{
constexpr int kCellWidth = 104;
constexpr int kCellHeight = 122;

/** What sits in a cell: knobs fill it, buttons and choice boxes are centred in it. */
enum class Kind
{
    knob,
    button,
    choice
};

/** Columns for `count` controls: 1, then one per control up to 4, then 4, 5 and 6. */
int columnsFor (int count) noexcept;
int rowsFor (int count) noexcept;

/** Natural size of the generic editor holding `count` controls. */
juce::Point<int> naturalSize (int count) noexcept;

/** Bounds of control `index` of a grid with `columns` columns inside `area`. */
juce::Rectangle<int> cellBounds (juce::Rectangle<int> area, float scale, int columns, int index, Kind kind) noexcept;
} // namespace halden::grid
