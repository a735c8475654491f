/*
 * Places a measured tree from the top down. Each node is handed an area, and the difference
 * between that area and its natural size is shared out among its children or rows. Stacks and
 * bands only pass areas on; sections do the appending to the Result, body first and title bar
 * last. The nodes must have been through measure, since the natural sizes stored there are the
 * basis for all the sharing.
 */
#include "pq/layout/NodeLayout.h"

#include "pq/layout/Metrics.h"
#include "pq/look/Fonts.h"

#include <cmath>

namespace pq::layout::detail
{
namespace
{
constexpr float diceSize = 18.0f;
constexpr float titleBarControlTop = 3.0f;
constexpr float titleBarControlHeight = 20.0f;


// Uses real font metrics, so the font has to be available when the layout is computed, not just
// when it is painted.
float titleBarTextWidth (const juce::String& text) { return uiFont (10.5f).getStringWidthFloat (text); }

// Looks through the whole subtree, so a stack counts as stretching in its band when any section
// inside it does.
bool stretches (const Node& node)
{
    if (node.stretch)
        return true;
    for (const auto& child : node.children)
        if (stretches (child))
            return true;
    return false;
}

class NodeLayout
{
public:
    explicit NodeLayout (Result& r) : result (r) {}

    void layoutNode (const Node& node, juce::Rectangle<float> area)
    {
        if (node.kind == NodeKind::stack)
            layoutStack (node, area);
        else if (node.kind == NodeKind::band)
            layoutBand (node, area);
        else
            layoutSection (node, area);
    }

private:
    Result& result;

    void addCell (const juce::String& name, juce::Rectangle<float> bounds, CellKind kind, RowStyle row = RowStyle::strip,
                  int colour = -1)
    {
        result.cells.push_back ({ name, bounds, row, kind, colour });
    }

    void layoutStack (const Node& node, juce::Rectangle<float> area)
    {
        if (node.children.empty())
            return;

        // Negative when the area is lower than the natural height; the children then shrink by
        // their shares.
        const float extra = area.getHeight() - node.height;
        const auto count = node.children.size();
        float given = 0.0f, cy = area.getY();
        for (size_t i = 0; i < count; ++i)
        {
            const auto& child = node.children[i];
            // Shares are rounded to whole units and the last child takes what remains, so the
            // stack ends exactly at the bottom of its area. An extra of 10 over three children
            // gives 3, 3 and 4.
            const float share = i + 1 < count ? std::floor (extra / (float) count + 0.5f) : extra - given;
            given += share;
            layoutNode (child, { area.getX(), cy, area.getWidth(), child.height + share });
            cy += child.height + share + metrics::gap;
        }
    }

    void layoutBand (const Node& node, juce::Rectangle<float> area)
    {
        bool anyStretches = false;
        for (const auto& child : node.children)
            anyStretches = anyStretches || stretches (child);

        // When nothing in the band asks to stretch, every child does, so the band's width is
        // filled either way.
        const auto isFlexible = [&] (const Node& child) { return ! anyStretches || stretches (child); };

        float flexibleWidth = 0.0f;
        // The starting value lies past the end and matches no child. It survives only in an empty
        // band, because otherwise at least one child is flexible.
        size_t lastFlexible = node.children.size();
        for (size_t i = 0; i < node.children.size(); ++i)
        {
            if (isFlexible (node.children[i]))
            {
                flexibleWidth += node.children[i].width;
                lastFlexible = i;
            }
        }

        const float slack = area.getWidth() - node.width;
        float given = 0.0f, cx = area.getX();
        for (size_t i = 0; i < node.children.size(); ++i)
        {
            const auto& child = node.children[i];
            float share = 0.0f;
            // Slack is shared in proportion to natural width, and the last flexible child absorbs
            // the rounding. A slack of 25 over widths 100, 300 and 600 gives 2.5 rounded to 2, 7.5
            // rounded to 8, and the remaining 15.
            if (i == lastFlexible)
                share = slack - given;
            else if (isFlexible (child) && flexibleWidth > 0.0f)
                share = std::nearbyint (slack * child.width / flexibleWidth); // ties to even

            given += share;
            // Each child gets the band's full height, so a section lower than its neighbours finds
            // the difference as vertical slack.
            layoutNode (child, { cx, area.getY(), child.width + share, area.getHeight() });
            cx += child.width + share + metrics::gap;
        }
    }

    void layoutSection (const Node& node, juce::Rectangle<float> area)
    {
        result.sections.push_back ({ node.id, node.title, area, node.height, {}, {} });
        const auto sectionIndex = result.sections.size() - 1;
        // Sections do not contain other sections, so everything appended from this index until the
        // end of the method belongs to this one.
        const auto firstCell = result.cells.size();

        const float x = area.getX(), y = area.getY(), w = area.getWidth();
        const float slack = area.getHeight() - node.height;
        // The 0.01 absorbs float rounding, so a slack of exactly 48 passes. The section is laid
        // out in either case.
        if (slack > metrics::slackTolerance + 0.01f)
            result.errors.add (node.id + ": vertical slack >" + juce::String ((int) metrics::slackTolerance));

        // The first column sets the pace for all columns, which keeps their rows level with each
        // other. Slack of 30 over three rows adds 10 to each, half above and half below. Negative
        // slack counts as none, so rows keep their natural height.
        const auto& pacingRows = node.columns.empty() ? node.rows : node.columns.front().rows;
        const float slackPerRow = pacingRows.empty() ? 0.0f : juce::jmax (0.0f, slack) / (float) pacingRows.size();

        float cy = y + metrics::titleBar;
        if (node.display.isNotEmpty())
        {
            addCell (node.display, { x + metrics::inset, cy, w - 2.0f * metrics::inset, metrics::display },
                     CellKind::view);
            cy += metrics::display;
        }

        if (node.columns.empty())
        {
            for (const auto& row : node.rows)
            {
                layoutRow (row, x + metrics::inset, cy + slackPerRow / 2.0f, w - 2.0f * metrics::inset, false, -1);
                cy += metrics::rowHeight (row.style, false) + slackPerRow;
            }
        }
        else
        {
            layoutColumns (node, x + metrics::inset, cy, w - 2.0f * metrics::inset, slackPerRow);
        }

        // Has to run before the names are gathered: it adds the choice and chip cells and sets
        // diceCell, which the loop below leaves out.
        layoutTitleBar (node, area, result.sections[sectionIndex]);

        auto& info = result.sections[sectionIndex];
        for (auto i = firstCell; i < result.cells.size(); ++i)
            if (result.cells[i].name != info.diceCell)
                info.cells.add (result.cells[i].name);
    }

    void layoutColumns (const Node& node, float x, float cy, float w, float slackPerRow)
    {
        // The real share of the section's width, which is more than the measured columnWidth when
        // the section was widened.
        const float cw = w / (float) node.columns.size();
        for (size_t i = 0; i < node.columns.size(); ++i)
        {
            const auto& column = node.columns[i];
            const float cx = x + (float) i * cw;
            // The index is also stored with every slot cell of the column, and painting uses it to
            // find the cells that belong to a header.
            const int colour = column.colour >= 0 ? column.colour : (int) i;

            // The header keeps 4 free at each side, and each button takes its size plus a gap of
            // 2. In a column of 112 with one button of 16 the label is 112 - 8 - 18 = 86 wide, and
            // the button ends 4 before the column's edge.
            float labelWidth = cw - 8.0f;
            for (const auto& chip : column.chips)
                labelWidth -= (float) chip.size + 2.0f;

            const juce::Rectangle<float> label { cx + 4.0f, cy + 2.0f, labelWidth, 16.0f };
            addCell (column.cell, label, CellKind::label);
            result.columns.push_back ({ column.cell, column.title, label, colour, column.pill });

            float bx = label.getRight() + 2.0f;
            for (const auto& chip : column.chips)
            {
                const auto side = (float) chip.size;
                addCell (chip.cell, { bx, cy + (metrics::columnHeader - side) / 2.0f, side, side }, CellKind::icon);
                bx += side + 2.0f;
            }

            float ry = cy + metrics::columnHeader;
            for (const auto& row : column.rows)
            {
                layoutRow (row, cx, ry + slackPerRow / 2.0f, cw, true, colour);
                ry += metrics::rowHeight (row.style, true) + slackPerRow;
            }
        }
    }

    void layoutTitleBar (const Node& node, juce::Rectangle<float> area, SectionInfo& info)
    {
        const float top = area.getY() + titleBarControlTop;
        // The right edge still free. Controls are placed from right to left, each moving it past
        // itself and a gap.
        float re = area.getRight() - metrics::inset;

        if (node.dice)
        {
            info.diceCell = node.id + "$dice";
            addCell (info.diceCell, { re - diceSize, top, diceSize, diceSize }, CellKind::icon);
            // 18 + 4 = 22, the same room that painting keeps free of the title.
            re -= diceSize + 4.0f;
        }

        if (node.choice.has_value())
        {
            float width = 0.0f;
            // Each segment is its text plus 24, so labels 30 and 40 wide make a selector of 54 +
            // 64 = 118.
            for (const auto& label : node.choice->labels)
                width += juce::jmax (16.0f, titleBarTextWidth (label) + 24.0f);
            addCell (node.choice->cell, { re - width, top, width, titleBarControlHeight }, CellKind::chip);
            re -= width + 3.0f;
        }

        // Going backwards while placing from the right makes the chips read from left to right in
        // the order they are listed.
        for (auto chip = node.chips.rbegin(); chip != node.chips.rend(); ++chip)
        {
            const float width = titleBarTextWidth (chip->label) + 14.0f;
            addCell (chip->cell, { re - width, top, width, titleBarControlHeight },
                     chip->toggle ? CellKind::chip : CellKind::icon);
            re -= width + 3.0f;
        }
    }

    void layoutRow (const Row& row, float x, float y, float w, bool inColumn, int colour)
    {
        const float unit = metrics::unitWidth (row.size);
        const int spans = metrics::spans (row);
        const float slack = w - unit * (float) spans;
        const bool widen = row.style == RowStyle::strip;
        // Knob rows keep their unit width and move as a group, while strip rows stay at x and hand
        // the slack to their slots below.
        if (! widen)
            x += slack / 2.0f; // centred as a group; too wide a group shifts left
        const float rh = metrics::rowHeight (row.style, inColumn);

        for (const auto& slot : row.slots)
        {
            float sw = (float) slot.span * unit;
            // Slack follows the spans. Spans 1 and 2 at a unit of 64 take 192; in a width of 240
            // the slack of 48 makes the slots 80 and 160. The zero test guards the division for
            // slots whose spans add up to nothing.
            if (widen && spans != 0)
                sw += (float) slot.span * slack / (float) spans;

            juce::Rectangle<float> bounds { x, y, sw, rh };
            if (metrics::isCompact (slot.kind))
            {
                const float h = metrics::compactHeight (slot.kind);
                float top = y + (rh - h) / 2.0f;
                if (slot.onKnob)
                {
                    const auto circle = metrics::knobCircle (row.style);
                    // Lines up the control's middle with the middle of the knob circle, so it sits
                    // level with the knobs beside it.
                    top = y + circle.top + circle.diameter / 2.0f - h / 2.0f;
                }
                bounds = { x + 4.0f, top, sw - 8.0f, h };
            }

            if (slot.caption.isNotEmpty())
            {
                float captionY = 0.0f;
                if (! slot.onKnob)
                {
                    // The control drops to the bottom of the row to make room for its caption. In
                    // a strip 40 high, a button of 24 starts at y + 16 and its caption at y + 2.
                    bounds.setY (y + rh - bounds.getHeight());
                    captionY = bounds.getY() - metrics::captionHeight;
                }
                else
                {
                    captionY = bounds.getY() - metrics::captionHeight;
                    // A control centred on the knob circle does not move for its caption. If the
                    // caption would stick out above the row, it goes to the line where knobs have
                    // their label.
                    if (captionY < y)
                        captionY = y + metrics::knobLabelTop (row.style);
                }
                result.captions.push_back ({ slot.caption, { x, captionY, sw, metrics::captionHeight } });
            }

            addCell (slot.cell, bounds, slot.kind, row.style, colour);
            // x moves by the whole slot, not by the bounds, which are 8 narrower for compact
            // controls.
            x += sw;
        }
    }
};
} // namespace

void layOutNode (Result& result, const Node& node, juce::Rectangle<float> area)
{
    NodeLayout (result).layoutNode (node, area);
}
} // namespace pq::layout::detail
