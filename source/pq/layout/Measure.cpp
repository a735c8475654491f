/*
 * Works out natural sizes from the bottom up and stores them in the nodes, where the placing code
 * later compares them with the area it has to fill. Groups call back into measure for each child
 * and then combine the results; sections add up their rows and fixed chrome.
 */
#include "pq/layout/Compute.h"
#include "pq/layout/Metrics.h"

namespace pq::layout
{
Node Node::section (const juce::String& id, const juce::String& title, std::vector<Row> rows,
                    const juce::String& display)
{
    Node node;
    node.kind = NodeKind::section;
    node.id = id;
    node.title = title;
    node.rows = std::move (rows);
    node.display = display;
    return node;
}

Node Node::band (std::vector<Node> children)
{
    Node node;
    node.kind = NodeKind::band;
    node.children = std::move (children);
    return node;
}

Node Node::stack (std::vector<Node> children)
{
    Node node;
    node.kind = NodeKind::stack;
    node.children = std::move (children);
    return node;
}

namespace
{
void measureGroup (Node& node)
{
    node.width = node.height = 0.0f;
    // An empty group keeps size zero. Leaving here also matters because size() - 1 further down is
    // unsigned and would wrap around.
    if (node.children.empty())
        return;

    const bool sideBySide = node.kind == NodeKind::band;
    float along = 0.0f, across = 0.0f;
    for (auto& child : node.children)
    {
        measure (child);
        // Sizes add up along the group's direction and the largest counts across it. Children of
        // 200 x 100 and 300 x 140 make a band of 508 x 140 or a stack of 300 x 248.
        along += sideBySide ? child.width : child.height;
        across = juce::jmax (across, sideBySide ? child.height : child.width);
    }
    along += metrics::gap * (float) (node.children.size() - 1);
    node.width = sideBySide ? along : across;
    node.height = sideBySide ? across : along;
}

void measureSection (Node& node)
{
    const float chrome = metrics::sectionChrome (node.display.isNotEmpty());
    const float sides = 2.0f * metrics::inset;

    if (node.columns.empty())
    {
        float widest = 0.0f, rowsHeight = 0.0f;
        for (const auto& row : node.rows)
        {
            // A row of four standard units is 4 * 112 = 448 wide, which makes the section 472 with
            // its insets.
            widest = juce::jmax (widest, metrics::rowWidth (row));
            rowsHeight += metrics::rowHeight (row.style, false);
        }
        node.width = widest + sides;
        node.height = chrome + rowsHeight;
        return;
    }

    float widest = 0.0f;
    for (const auto& column : node.columns)
        for (const auto& row : column.rows)
            widest = juce::jmax (widest, metrics::rowWidth (row));
    // All columns share the width of the widest row found in any of them. If that is two medium
    // units, 168, three columns need 504 + 24 = 528.
    node.columnWidth = widest;
    node.width = widest * (float) node.columns.size() + sides;

    // Columns are laid out row by row side by side, so the first one sets the height.
    float rowsHeight = 0.0f;
    // The flag makes small rows count 60 instead of 76; the placing code passes the same flag for
    // rows in columns, so the two must change together.
    for (const auto& row : node.columns.front().rows)
        rowsHeight += metrics::rowHeight (row.style, true);
    node.height = chrome + metrics::columnHeader + rowsHeight;
}
} // namespace

void measure (Node& node)
{
    if (node.kind == NodeKind::band || node.kind == NodeKind::stack)
        measureGroup (node);
    else
        measureSection (node);
}
} // namespace pq::layout
