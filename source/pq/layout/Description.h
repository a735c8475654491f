#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The declarative description of an editor that pq::layout::compute turns into
// named rectangles. Everything here is a plain value: an editor builds one in
// its constructor, hands it to compute, and never keeps it.
namespace pq::layout
{
/** What a cell holds. One numbering shared by slots, source items and result
    cells; the numbers, gaps included, are the layout engine's own. */
enum class CellKind : int
{
    knob = 0,   // fills its slot
    choice = 1, // compact, 26 high
    button = 2, // compact, 24 high
    icon = 3,   // square icon button: dice, column-header buttons, plain title-bar chips
    view = 4,   // displays and containers: section display, "$source", "$work" and its items
    label = 7,  // column label; 16 high in the source strip
    chip = 9,   // text chip or segmented selector in a title bar
    gap = 11,   // source strip only: takes its width, produces no cell
    fill = 12   // fills its slot like a knob
};

enum class NodeKind : int
{
    section = 0,
    band = 1, // children side by side
    stack = 2 // children one above the other
};

/** How tall a row is and which knob its knob cells are built of. The first
    three share their numbers with pq::KnobRole. */
enum class RowStyle : int
{
    standard = 0, // 104 high, standard knobs
    medium = 1,   // 90 high, medium knobs
    small = 2,    // 76 high (60 in a column), small knobs
    strip = 3,    // 40 high, slots widened to fill the row; also the row of every cell that is not a slot's
};

/** The width of one span unit of a row: a knob role's cell width. */
enum class RowSize : int
{
    standard = 0, // 112
    medium = 1,   // 84
    small = 2,    // 64
};

struct Slot
{
    Slot() = default;
    Slot (juce::String cellName, int spanUnits = 1, CellKind cellKind = CellKind::knob, juce::String captionText = {},
          bool centredOnKnob = false)
        : cell (std::move (cellName)), span (spanUnits), kind (cellKind), caption (std::move (captionText)),
          onKnob (centredOnKnob)
    {
    }

    juce::String cell; // normally a parameter ID
    int span = 1;      // width in units of the row's size
    CellKind kind = CellKind::knob;
    juce::String caption;
    bool onKnob = false; // a compact control sits where the row's knob circle would be
};

struct Row
{
    RowStyle style = RowStyle::standard;
    std::vector<Slot> slots;
    RowSize size = RowSize::standard;
};

struct Chip
{
    juce::String cell;
    juce::String label;  // its text width sizes a title-bar chip
    bool toggle = false; // title-bar chip is a text toggle (chip) rather than an icon
    int size = 0;        // side of the square button in a column header
};

struct Choice
{
    juce::String cell;
    juce::StringArray labels; // one segment each
};

struct Column
{
    juce::String cell;  // the column's label cell
    juce::String title; // painted in the header tag
    std::vector<Row> rows;
    int colour = -1; // colour index; negative means the column's position
    std::vector<Chip> chips;
    bool pill = false; // header tag with corner radius 8 instead of 5
};

struct Node
{
    NodeKind kind = NodeKind::section;
    juce::String id;
    juce::String title;
    juce::String display; // a 48-high view cell on top of the body; empty for none
    std::vector<Row> rows;
    std::vector<Column> columns; // replace rows when not empty
    std::vector<Chip> chips;
    std::vector<Node> children;
    bool stretch = false; // in a band, takes the band's spare width
    bool dice = true;

    // Natural size, written by measure.
    float width = 0.0f;
    float height = 0.0f;
    float columnWidth = 0.0f;

    std::optional<Choice> choice;

    /** A plain section: dice, no columns, chips or choice. */
    static Node section (const juce::String& id, const juce::String& title, std::vector<Row> rows,
                         const juce::String& display = {});

    static Node band (std::vector<Node> children);
    static Node stack (std::vector<Node> children);
};

struct SourceItem
{
    juce::String cell;
    CellKind kind = CellKind::button;
    float width = 0.0f; // 0 or less: flexible
    int minWidth = 0;   // what a flexible item counts towards the strip's natural width
};

struct WorkItem
{
    juce::String cell;
    float width = 0.0f;  // 0 or less: flexible
    bool square = false; // as wide as the workspace is high
    int parts = 0;       // when positive, also split into that many stacked sub-cells
};

struct Spec
{
    juce::String title; // only sizes the header estimate
    std::vector<Node> nodes;
    bool presetBar = false;
    bool randomBar = false;
    int sourceWidth = 0; // recomputed by compute when source is not empty; the strip exists when non-zero
    int workHeight = 0;  // 0: no workspace
    std::vector<SourceItem> source;
    std::vector<WorkItem> work;
};
} // namespace pq::layout
