/*
 * Turns a Spec into absolute rectangles in unscaled layout units. It first measures every node,
 * then derives the editor's size from the header, the strips and the nodes, and finally walks down
 * the page placing source strip, workspace and nodes at a running y. Width and height are rounded
 * up to a multiple of 8, and the height gained by that goes to the workspace or, without one, to
 * the first node. The Spec is taken by value because measuring writes into its nodes.
 */
#include "pq/layout/Compute.h"

#include "pq/layout/Metrics.h"
#include "pq/layout/NodeLayout.h"

#include <cmath>

namespace pq::layout
{
namespace
{
constexpr float headerBandAndGap = 48.0f;      // 36-high header plus 12
constexpr float helpBarAndGap = 38.0f;         // 26-high help bar plus 12
constexpr float sourceStripHeight = 40.0f;
constexpr float sourceItemGap = 4.0f;
constexpr float sourceItemIndent = 8.0f;       // inside the strip, on both sides
constexpr float workItemGap = 8.0f;
constexpr float workPartGap = 4.0f;

// 801 becomes 808, while 800 stays as it is.
float roundUpTo8 (float value) { return 8.0f * std::ceil (value / 8.0f); }

/** A rough width for the product title in the header, before any font is at hand:
    wide capitals and digits, narrow punctuation, everything else in between. */
float estimateTitleWidth (const juce::String& title)
{
    float units = 0.0f;
    for (auto c : title.toUpperCase())
    {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            units += 0.66f;
        else if (juce::String (" il.,:;'|!").containsChar (c))
            units += 0.30f;
        else
            units += 0.54f;
    }
    // One unit is 13 * 1.08 = 14.04 wide. "AB 1" counts 0.66 + 0.66 + 0.30 + 0.66 = 2.28 units, so
    // about 32.
    return units * 13.0f * 1.08f;
}

// The fixed parts between the two ends add up to 62, so a header with neither bar needs 120 + 62 +
// 40 = 222 plus the title, and one with both needs 450 plus the title.
float headerNeed (const Spec& spec)
{
    // Preset bar or logo on the left; the title with its margins, the subtitle
    // divider and the logo mark; random bar or the minimum on the right.
    return (spec.presetBar ? 198.0f : 120.0f) + estimateTitleWidth (spec.title) + 12.0f + 6.0f + 28.0f + 8.0f
           + 8.0f + (spec.randomBar ? 190.0f : 40.0f);
}

/** The optional strips above the sections: the source strip and the workspace. */
class Strips
{
public:
    explicit Strips (Result& r) : result (r) {}

    void layoutSource (const std::vector<SourceItem>& items, float width)
    {
        addCell ("$source", { metrics::inset, headerBandAndGap, width - 2.0f * metrics::inset, sourceStripHeight },
                 CellKind::view);

        // The size is cast to int before the subtraction, so an empty list gives no gaps instead
        // of wrapping around. The list can be empty here when the caller set only sourceWidth.
        float fixed = sourceItemGap * (float) juce::jmax (0, (int) items.size() - 1);
        int flexible = 0;
        for (const auto& item : items)
        {
            if (item.width > 0.0f)
                fixed += item.width;
            else
                ++flexible;
        }
        // What the fixed widths and gaps leave over is split equally; minWidth plays no part here.
        // At width 600 the inside is 600 - 24 - 16 = 560; with one item of 100 and two flexible
        // ones, fixed is 108 and each share is 226. The jmax avoids dividing by zero when nothing
        // is flexible.
        const float share = (width - 2.0f * metrics::inset - 2.0f * sourceItemIndent - fixed)
                            / (float) juce::jmax (1, flexible);

        float x = metrics::inset + sourceItemIndent;
        for (const auto& item : items)
        {
            const float w = item.width > 0.0f ? item.width : share;
            const float h = item.kind == CellKind::label ? 16.0f : 24.0f;
            if (item.kind != CellKind::gap)
                addCell (item.cell, { x, headerBandAndGap + (sourceStripHeight - h) / 2.0f, w, h }, item.kind);
            // A gap item moves x on as well; this is the only effect it has on the strip's cells
            // besides the width it uses up.
            x += w + sourceItemGap;
        }
    }

    void layoutWork (const std::vector<WorkItem>& items, float y, float width, float h)
    {
        addCell ("$work", { metrics::inset, y, width - 2.0f * metrics::inset, h }, CellKind::view);

        float fixed = workItemGap * (float) juce::jmax (0, (int) items.size() - 1);
        int flexible = 0;
        for (const auto& item : items)
        {
            // The square test comes first, here and in the placing loop below, so a square item
            // ignores its width. Both loops must classify items alike or the row would not add up.
            if (item.square)
                fixed += h;
            else if (item.width > 0.0f)
                fixed += item.width;
            else
                ++flexible;
        }
        const float available = width - 2.0f * metrics::inset;
        const float share = (available - fixed) / (float) juce::jmax (1, flexible);

        float x = metrics::inset;
        for (const auto& item : items)
        {
            const float w = item.square ? h : (item.width > 0.0f ? item.width : share);
            addCell (item.cell, { x, y, w, h }, CellKind::view);
            if (item.parts > 0)
            {
                // n parts have n - 1 gaps between them. With h = 104 and four parts, each is (104
                // - 12) / 4 = 23 high.
                const float ph = (h - (workPartGap * (float) item.parts - workPartGap)) / (float) item.parts;
                for (int j = 0; j < item.parts; ++j)
                    addCell (item.cell + "/" + juce::String (j), { x, y + (float) j * (ph + workPartGap), w, ph },
                             CellKind::view);
            }
            x += w + workItemGap;
        }

        // The cells have already been added at this point; the error only reports that the shares
        // went negative or the items run past the right inset.
        if (available < fixed)
            result.errors.add ("Workspace narrower than its fixed parts");
    }

private:
    Result& result;

    void addCell (const juce::String& name, juce::Rectangle<float> bounds, CellKind kind)
    {
        result.cells.push_back ({ name, bounds, RowStyle::strip, kind, -1 });
    }
};
} // namespace

Result compute (Spec spec)
{
    Result result;
    Strips strips (result);

    // With no source items the caller's sourceWidth is kept, so a strip without items is still
    // possible.
    if (! spec.source.empty())
    {
        // The 16 is the indent on both sides. A fixed item of 100 and a flexible one with minWidth
        // 60 give 16 + 4 + 160 = 180.
        float total = 16.0f + sourceItemGap * (float) (spec.source.size() - 1);
        for (const auto& item : spec.source)
            total += item.width > 0.0f ? item.width : (float) item.minWidth;
        spec.sourceWidth = (int) std::ceil (total);
    }

    float widestNode = 0.0f, nodesHeight = 0.0f;
    for (auto& node : spec.nodes)
    {
        // This has to come before anything below reads a size, and it fills in the children too,
        // which the balance check needs.
        measure (node);
        widestNode = juce::jmax (widestNode, node.width);
        nodesHeight += node.height;

        // Only bands at the top level are checked, against their direct children. A child 100 high
        // in a band of 160 is reported, since 60 exceeds the tolerance of 48.
        if (node.kind == NodeKind::band)
            for (const auto& child : node.children)
                if (node.height - child.height > metrics::slackTolerance)
                    result.errors.add ("Unbalanced band: " + child.id + " " + juce::String (juce::roundToInt (child.height))
                                       + " of " + juce::String (juce::roundToInt (node.height)));
    }

    const float sides = 2.0f * metrics::inset;
    // The widest of the three needs wins. If that is a node of 700, the editor is 724 rounded up
    // to 728.
    result.width = (int) roundUpTo8 (juce::jmax (headerNeed (spec), (float) spec.sourceWidth + sides, widestNode + sides));
    const auto width = (float) result.width;

    // Nodes have gaps only between them, while each strip brings the one below it. This sum must
    // mirror the steps y takes below, or the last node would not end where the help bar's share
    // begins.
    const float naturalHeight = headerBandAndGap + helpBarAndGap + nodesHeight
                                + metrics::gap * (float) juce::jmax (0, (int) spec.nodes.size() - 1)
                                + (spec.sourceWidth != 0 ? sourceStripHeight + metrics::gap : 0.0f)
                                + (spec.workHeight != 0 ? (float) spec.workHeight + metrics::gap : 0.0f);
    result.height = (int) roundUpTo8 (naturalHeight);
    // At least 0 and below 8: a natural height of 541 gives 544 and leaves 3 to hand out.
    const float leftover = (float) result.height - naturalHeight;

    float y = headerBandAndGap;
    if (spec.sourceWidth != 0)
    {
        strips.layoutSource (spec.source, width);
        y += sourceStripHeight + metrics::gap;
    }

    if (spec.workHeight != 0)
    {
        const float h = (float) spec.workHeight + leftover;
        strips.layoutWork (spec.work, y, width, h);
        y += h + metrics::gap;
    }

    for (size_t i = 0; i < spec.nodes.size(); ++i)
    {
        const auto& node = spec.nodes[i];
        // The leftover is given out once only: the workspace has already taken it if there is one.
        const float extra = (i == 0 && spec.workHeight == 0) ? leftover : 0.0f;
        const float h = node.height + extra;
        detail::layOutNode (result, node, { metrics::inset, y, width - sides, h });
        y += h + metrics::gap;
    }

    return result;
}
} // namespace pq::layout
