/*
 * Lays out the generic editor's controls as a grid filled row by row. The control count fixes the
 * columns, the columns fix the rows, and both give the natural size. cellBounds then places one
 * control at the live scale, and needs the same column count to match that size.
 */
#include "halden/editor/GenericGrid.h"

#include "halden/editor/HeaderGeometry.h"

#include <algorithm>

namespace halden::grid
{
int columnsFor (int count) noexcept
{
    if (count <= 1)
        return 1;
    if (count <= 4)
        return count;
    if (count <= 8)
        return 4;
    if (count <= 10)
        return 5;
    return 6;
}

int rowsFor (int count) noexcept
{
    const int columns = columnsFor (count);
    // Rounds up so a part-filled last row still counts: 9 controls in 5 columns give (9 + 4) / 5 =
    // 2 rows. A count of 0 or less gives 0 rows.
    return (std::max (0, count) + columns - 1) / columns;
}

juce::Point<int> naturalSize (int count) noexcept
{
    // Header, a 16 margin, the rows, 24 below them and the help bar.
    constexpr int chrome = header::kBandHeight + 16 + 24 + header::kHelpBarHeight;
    return { std::max (900, kCellWidth * columnsFor (count) + 44), kCellHeight * rowsFor (count) + chrome };
}

juce::Rectangle<int> cellBounds (juce::Rectangle<int> area, float scale, int columns, int index, Kind kind) noexcept
{
    const float s = scale;
    const float cw = (float) kCellWidth * s;
    const float ch = (float) kCellHeight * s;
    const int inset = (int) (5.0f * s);
    const int column = index % columns;
    const int row = index / columns;

    // Centres the block of columns across the area; it is cut to whole pixels only after the
    // column offset is added, so rounding does not build up from cell to cell.
    const int x = (int) (((float) area.getWidth() - (float) columns * cw) * 0.5f + (float) area.getX() + (float) column * cw) + inset;
    int y = (int) ((float) area.getY() + 16.0f * s + ch * (float) row) + inset;
    const int w = std::max (0, (int) cw - 2 * inset);
    int h = std::max (0, (int) ch - 2 * inset);

    if (kind != Kind::knob)
    {
        // At scale 1 a cell is 112 high inside its insets, so a button of 30 moves down by (112 -
        // 30) / 2 = 41.
        const int own = (int) ((kind == Kind::button ? 30.0f : 54.0f) * s);
        y += (h - own) / 2;
        h = own;
    }
    return { x, y, w, h };
}
} // namespace halden::grid
