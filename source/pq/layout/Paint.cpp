/*
 * Paints the static parts of a computed layout: panels and section titles first, then column
 * dividers, header tags and captions on top. Positions are kept in unscaled layout units and
 * multiplied by the scale only when drawn. The Result holds no link from a section to its column
 * headers, so these are matched by position.
 */
#include "pq/layout/Result.h"

#include "pq/look/Colours.h"
#include "pq/look/Drawing.h"
#include "pq/look/Fonts.h"

#include <algorithm>
#include <cmath>

namespace pq::layout
{
namespace
{
constexpr float diceRoom = 22.0f; // dice and its gap, kept free of the title

bool centreInside (juce::Rectangle<float> r, juce::Rectangle<float> area) { return area.contains (r.getCentre()); }

/** A column's extent in a section: its header and every cell tinted with its colour. */
juce::Rectangle<float> columnExtent (const Result& result, const ColumnHeader& header, juce::Rectangle<float> section)
{
    // Both tests are needed: colour indexes repeat from one section to the next, and the position
    // tells the sections apart.
    auto extent = header.bounds;
    for (const auto& cell : result.cells)
        if (cell.colour == header.colour && centreInside (cell.bounds, section))
            extent = extent.getUnion (cell.bounds);
    return extent;
}

void paintDividers (juce::Graphics& g, const Result& result, const SectionInfo& section, float scale)
{
    std::vector<const ColumnHeader*> headers;
    for (const auto& header : result.columns)
        if (centreInside (header.bounds, section.bounds))
            headers.push_back (&header);
    // Neighbours are compared in pairs below, so the headers must run from left to right.
    std::stable_sort (headers.begin(), headers.end(),
                      [] (auto* a, auto* b) { return a->bounds.getX() < b->bounds.getX(); });

    // Never thinner than one pixel: scale 1 gives 1 and scale 2 gives 1.5.
    const float thickness = juce::jmax (1.0f, 0.75f * scale);
    for (size_t i = 1; i < headers.size(); ++i)
    {
        const auto& left = *headers[i - 1];
        const auto& right = *headers[i];
        // Headers at different heights are not side by side, so there is nothing to divide.
        if (std::abs (left.bounds.getY() - right.bounds.getY()) > 1.0f)
            continue;

        const auto leftExtent = columnExtent (result, left, section.bounds);
        const auto rightExtent = columnExtent (result, right, section.bounds);
        // Columns with the same colour index each collect the other's cells and so overlap. In
        // that case the middle between the two headers is used instead.
        const bool apart = ! leftExtent.isEmpty() && ! rightExtent.isEmpty()
                           && leftExtent.getRight() <= rightExtent.getX();
        const float middle = apart ? (leftExtent.getRight() + rightExtent.getX()) / 2.0f
                                   : (left.bounds.getRight() + right.bounds.getX()) / 2.0f;

        // Rounded after scaling, so that the position falls on a whole pixel: 150.3 at scale 1.5
        // is 225.45 and becomes 225.
        const float x = std::round (middle * scale);
        const float top = (right.bounds.getBottom() + 14.0f) * scale;
        const float bottom = (section.bounds.getBottom() - 22.0f) * scale;
        // The line starts 14 below the header and stops 22 above the section's bottom; a section
        // too low for both gets none.
        if (bottom <= top)
            continue;

        // A dark groove with a faint light edge beside it.
        g.setColour (colours::line.withAlpha ((juce::uint8) 0x80));
        g.fillRect (juce::Rectangle<float> (x - 0.5f * scale, top, thickness, bottom - top));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
        g.fillRect (juce::Rectangle<float> (x + 0.5f * scale, top, thickness, bottom - top));
    }
}
} // namespace

void Result::paint (juce::Graphics& g, float scale, std::function<bool (const ColumnHeader&)> isActive) const
{
    for (const auto& section : sections)
    {
        const auto& b = section.bounds;
        drawPanel (g, b * scale, scale, true);

        // The title has 12 free on both sides. In a section 200 wide it gets 176, or 154 beside a
        // dice, and never a negative width.
        auto available = juce::jmax (0.0f, b.getWidth() - 24.0f);
        if (section.diceCell.isNotEmpty())
            available = juce::jmax (0.0f, available - diceRoom);
        const juce::Rectangle<float> titleArea { b.getX() + 12.0f, b.getY(), available, 24.0f };
        drawSectionTitle (g, titleArea * scale, section.title, scale, juce::Justification::centredLeft, 1);
    }

    for (const auto& section : sections)
        paintDividers (g, *this, section, scale);

    const auto tagFont = makeFont (uiMediumTypeface(), 12.0f * scale, juce::Font::bold);
    for (const auto& header : columns)
    {
        // Without a callback every header is painted as active.
        const bool active = ! isActive || isActive (header);
        drawTag (g, header.bounds * scale, (header.pill ? 8.0f : 5.0f) * scale, columnColour (header.colour), active,
                 header.title, tagFont, scale);
    }

    g.setFont (uiFont (12.0f * scale));
    g.setColour (colours::textSoft);
    for (const auto& caption : captions)
        g.drawText (caption.text, caption.bounds * scale, juce::Justification::centred, false);
}
} // namespace pq::layout
