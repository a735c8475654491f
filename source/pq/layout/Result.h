#pragma once

#include "pq/layout/Description.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// What pq::layout::compute produces: named rectangles in natural pixels, plus
// what is needed to paint the section chrome. Immutable once computed; the
// editor keeps it for its whole life and scales only when placing and painting.
namespace pq::layout
{
struct Cell
{
    juce::String name;
    juce::Rectangle<float> bounds;
    RowStyle row = RowStyle::strip; // the row's style for slot cells, strip for every other cell
    CellKind kind = CellKind::knob;
    int colour = -1; // the column's colour index for slot cells inside a column
};

struct SectionInfo
{
    juce::String id;
    juce::String title;
    juce::Rectangle<float> bounds;
    float height = 0.0f;     // the section's natural height
    juce::StringArray cells; // every cell of the section except its dice
    juce::String diceCell;   // empty when it has none
};

struct ColumnHeader
{
    juce::String cell;
    juce::String title;
    juce::Rectangle<float> bounds; // the label cell
    int colour = 0;
    bool pill = false;
};

struct Caption
{
    juce::String text;
    juce::Rectangle<float> bounds; // 14 high
};

struct Result
{
    int width = 0;  // natural editor size, multiples of 8
    int height = 0;
    std::vector<SectionInfo> sections;
    std::vector<Cell> cells;
    juce::StringArray errors; // diagnostics for whoever designs a layout; never shown
    std::vector<ColumnHeader> columns;
    std::vector<Caption> captions;

    /** The first cell called `name`, or nullptr. Names are unique by convention only. */
    const Cell* find (const juce::String& name) const;

    /** Gives `component` the named cell times `scale`, in its parent's coordinates, and
        hands a slider in a coloured column its arc colour. A missing cell hides the
        component behind an empty rectangle. */
    void place (juce::Component& component, const juce::String& cell, float scale) const;

    /** Section panels and titles, column dividers and header tags, captions.
        An empty `isActive` draws every column header active. */
    void paint (juce::Graphics& g, float scale, std::function<bool (const ColumnHeader&)> isActive) const;
};
} // namespace pq::layout
