/*
 * Pins down the arithmetic behind the editor's header, help bar, resize limits and parameter grid,
 * without opening an editor. The functions take sizes, a scale and text widths and return
 * rectangles, so each test states its expected pixels as a worked sum. Many cases come in pairs,
 * at scale 1 and 2 or on either side of a threshold, to show where a result is scaled, rounded or
 * switched.
 */
#include "halden/editor/GenericGrid.h"
#include "halden/editor/HeaderGeometry.h"

#include <gtest/gtest.h>

namespace
{
using namespace halden;

TEST (HeaderGeometry, ScaleIsWidthOverNaturalWidthAndOneWithoutANaturalWidth)
{
    EXPECT_FLOAT_EQ (header::scaleFor (1800, 900), 2.0f);
    EXPECT_FLOAT_EQ (header::scaleFor (540, 900), 0.6f);
    // A natural width of zero gives scale 1 instead of a division by zero.
    EXPECT_FLOAT_EQ (header::scaleFor (540, 0), 1.0f);
}

TEST (HeaderGeometry, ContentSitsBetweenBandAndHelpBarAtEveryScale)
{
    EXPECT_EQ (header::contentArea (900, 346, 1.0f), juce::Rectangle<int> (0, 36, 900, 346 - 36 - 26));
    // Twice the natural width: everything doubles, content starts at 72.
    EXPECT_EQ (header::contentArea (1800, 692, 2.0f), juce::Rectangle<int> (0, 72, 1800, 692 - 72 - 52));
    EXPECT_EQ (header::darkTop (2.0f), 72);
    // 36 x 0.6 = 21.6, rounded up to 22 and not truncated.
    EXPECT_EQ (header::darkTop (0.6f), 22);
    // A window lower than its chrome has an empty content area, never a negative one.
    EXPECT_EQ (header::contentArea (900, 40, 1.0f).getHeight(), 0);
    // Here the window is lower than the band alone, not just lower than band and help bar
    // together.
    EXPECT_EQ (header::contentArea (900, 10, 1.0f).getHeight(), 0);
}

TEST (HeaderGeometry, GenericBarsDoubleWithTheScale)
{
    constexpr float logo = 90.0f, title = 100.0f;
    const auto one = header::genericBars (900, 346, 1.0f, logo, title, false);
    // The logo and title widths are passed in pixels of the scaled window, so the caller doubles
    // them too. layoutBars takes its text widths in natural units instead.
    const auto two = header::genericBars (1800, 692, 2.0f, 2.0f * logo, 2.0f * title, false);

    // Bars 22 high at y = 7, the random bar 230 wide against the logo's reserve.
    EXPECT_EQ (one.random, juce::Rectangle<int> (900 - 120 - 230, 7, 230, 22));
    EXPECT_EQ (two.random, juce::Rectangle<int> (1800 - 240 - 460, 14, 460, 44));
    // The preset bar is 300 wide, centred in what title and random bar leave (less the gap).
    const int free = 780 - 140 - 230 - 12;
    EXPECT_EQ (one.preset, juce::Rectangle<int> (140 + (free - 300) / 2, 7, 300, 22));
    EXPECT_EQ (two.preset.getWidth(), 600);
    EXPECT_EQ (two.preset.getY(), 14);
    EXPECT_TRUE (one.advanced.isEmpty());
}

// The advanced button goes directly left of the random bar with a gap of 12, and the preset bar
// has to end before it.
TEST (HeaderGeometry, GenericHeaderMakesRoomForAVisibleAdvancedButton)
{
    const auto bars = header::genericBars (900, 346, 1.0f, 90.0f, 100.0f, true);
    EXPECT_EQ (bars.advanced.getWidth(), 84);
    EXPECT_EQ (bars.advanced.getRight() + 12, bars.random.getX());
    EXPECT_LE (bars.preset.getRight(), bars.advanced.getX());
    EXPECT_FALSE (bars.preset.intersects (bars.advanced));
}

TEST (HeaderGeometry, GenericHeaderNeverGoesNegativeInANarrowWindow)
{
    // The logo's reserve and the random bar alone need more than the 100 pixels there are, so
    // plain subtraction would give negative sizes.
    const auto bars = header::genericBars (100, 20, 1.0f, 90.0f, 100.0f, true);
    for (const auto& r : { bars.preset, bars.random, bars.advanced })
    {
        EXPECT_GE (r.getWidth(), 0);
        EXPECT_GE (r.getHeight(), 0);
    }
    EXPECT_FLOAT_EQ (header::genericLogoSize (20, 1.0f), 8.0f);  // 0.3 x 20 < 8
    EXPECT_FLOAT_EQ (header::genericLogoSize (36, 1.0f), 10.8f); // min (11, 10.8)
    // The upper limit grows with the scale: 0.3 x 72 = 21.6 is still below 2 x 11 = 22. A fixed
    // limit would have cut it to 11.
    EXPECT_FLOAT_EQ (header::genericLogoSize (72, 2.0f), 21.6f);
}

TEST (HeaderGeometry, SubtitleAndWordmarkHaveTheirThresholds)
{
    // The widths of title, subtitle and wordmark, in that order.
    const header::LayoutText text { 100.0f, 150.0f, 110.0f };
    struct Case
    {
        float width, title, logo;
    };
    // Each threshold is tested one pixel apart. From 900 on the subtitle's 150 and another gap of
    // 14 are reserved, 298 in all against 134 without it. From 680 on the full wordmark takes 110
    // + 24; below that a fixed 56.2 is kept.
    const Case cases[] = {
        { 900.0f, 100 + 14 + 150 + 14 + 20, 110 + 24 },
        { 899.0f, 100 + 14 + 20, 110 + 24 },
        { 680.0f, 100 + 14 + 20, 110 + 24 },
        { 679.0f, 100 + 14 + 20, 56.2f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        EXPECT_FLOAT_EQ (header::titleReserve (c.width, text), c.title);
        EXPECT_FLOAT_EQ (header::logoReserve (c.width, text), c.logo);
    }
}

// presetSpan returns a point used as a span: x is the left edge and y is the width.
TEST (HeaderGeometry, PresetBarIsCentredUnlessTheTitleReachesPastIt)
{
    // Short title: centred in the editor.
    const header::LayoutText shortTitle { 60.0f, 100.0f, 110.0f };
    const auto centred = header::presetSpan (1200.0f, shortTitle);
    EXPECT_FLOAT_EQ (centred.y, 244.0f);
    EXPECT_FLOAT_EQ (centred.x, 600.0f - 122.0f);

    // Title and subtitle reach past the centred position: right after the title.
    const header::LayoutText longTitle { 250.0f, 200.0f, 110.0f };
    // 250 + 14 + 200 + 14 + 20 = 498, well past the centred left edge at 378.
    const float reserve = header::titleReserve (1000.0f, longTitle);
    ASSERT_GT (reserve, 500.0f - 122.0f);
    const auto pushed = header::presetSpan (1000.0f, longTitle);
    EXPECT_FLOAT_EQ (pushed.x, reserve);

    // A narrow editor shrinks the bar to what is left between title and random bar.
    const auto narrow = header::presetSpan (700.0f, shortTitle);
    // The title reserve is 60 + 14 + 20 = 94, as 700 is too narrow for the subtitle. That leaves
    // 700 - 134 - 256 - 94 - 8 = 208, less than the usual 244.
    EXPECT_FLOAT_EQ (narrow.y, 700.0f - 134.0f - 256.0f - header::titleReserve (700.0f, shortTitle) - 8.0f);
}

// The same text widths serve both scales. The bars are worked out for a natural width of 1200 and
// then multiplied, so the random bar's x goes from 818 to 1636.
TEST (HeaderGeometry, LayoutBarsScaleInNaturalUnits)
{
    const header::LayoutText text { 60.0f, 100.0f, 110.0f };
    const auto one = header::layoutBars (1200, 1.0f, text);
    const auto two = header::layoutBars (2400, 2.0f, text);
    EXPECT_EQ (one.preset, juce::Rectangle<int> (478, 7, 244, 22));
    EXPECT_EQ (one.random, juce::Rectangle<int> (1200 - 134 - 248, 7, 248, 22));
    EXPECT_EQ (two.preset, juce::Rectangle<int> (956, 14, 488, 44));
    EXPECT_EQ (two.random, juce::Rectangle<int> (2 * (1200 - 134 - 248), 14, 496, 44));
}

TEST (HeaderGeometry, HelpBarAlongTheBottom)
{
    EXPECT_EQ (header::helpBarBounds (900, 346, 1.0f, false), juce::Rectangle<int> (0, 320, 900, 26));
    EXPECT_EQ (header::helpBarBounds (1800, 692, 2.0f, true), juce::Rectangle<int> (0, 640, 1800, 52));
    // 26 x 0.65 = 16.9: truncated in the generic header, rounded in the laid-out one.
    EXPECT_EQ (header::helpBarBounds (585, 225, 0.65f, false).getHeight(), 16);
    EXPECT_EQ (header::helpBarBounds (585, 225, 0.65f, true).getHeight(), 17);
    // In a window lower than the bar, the bar shrinks to the window's height and does not start
    // above its top.
    EXPECT_EQ (header::helpBarBounds (900, 10, 1.0f, false), juce::Rectangle<int> (0, 0, 900, 10));
}

TEST (HeaderGeometry, ResizeLimitsAreSixtyToTwoHundredFiftyPercent)
{
    const auto truncated = header::resizeLimits (900, 346, false);
    EXPECT_EQ (truncated.minWidth, 540);
    EXPECT_EQ (truncated.minHeight, 207); // 207.6
    EXPECT_EQ (truncated.maxWidth, 2250);
    EXPECT_EQ (truncated.maxHeight, 865);
    // The last argument chooses rounding over truncation, so 207.6 becomes 208 here and 207 above.
    EXPECT_EQ (header::resizeLimits (900, 346, true).minHeight, 208);
}

struct FitCase
{
    int availableWidth, availableHeight;
    juce::Rectangle<int> expected;
};

// The largest 592 x 408 shape inside, centred; within 60..250 %.
TEST (HeaderGeometry, FitAtRatioTakesTheLargestCentredSizeWithinTheLimits)
{
    const auto limits = header::resizeLimits (592, 408, true);
    // The tighter direction sets the size. For 792 x 608 the width does: 792 x 408 / 592 = 545.8,
    // so 546 high with (608 - 546) / 2 = 31 above. For 1092 x 543 the height does, giving 788 wide
    // and 152 at the left. At 300 x 200 the minimum of 355 x 245 wins, and half the overhang,
    // -27.5 and -22.5, is cut towards zero.
    const FitCase cases[] = {
        { 592, 408, { 0, 0, 592, 408 } },            // already there
        { 888, 612, { 0, 0, 888, 612 } },            // 150 %, exactly
        { 792, 608, { 0, 31, 792, 546 } },           // too tall: bands above and below
        { 1092, 543, { 152, 0, 788, 543 } },         // too wide: bands left and right
        { 4000, 3000, { 1260, 990, 1480, 1020 } },    // beyond 250 %
        { 300, 200, { -27, -22, 355, 245 } },        // below 60 %: spills evenly
        { 787, 542, { 0, 0, 787, 542 } },            // at the ratio to the pixel: kept
        { 788, 543, { 0, 0, 788, 543 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.availableWidth) + " x " + std::to_string (c.availableHeight));
        EXPECT_EQ (header::fitAtRatio ({ c.availableWidth, c.availableHeight }, 592, 408, limits), c.expected);
    }
}

struct GridCase
{
    int count, columns, rows, width, height;
};

TEST (GenericGrid, ColumnsRowsAndNaturalSize)
{
    // The rows are the count divided by the columns, rounded up, so 13 in six columns take three.
    // Columns stop at six, after which only the height grows, by 122 a row from 102. No parameters
    // still give one column but no rows.
    const GridCase cases[] = {
        { 0, 1, 0, 900, 102 },  { 1, 1, 1, 900, 224 },   { 3, 3, 1, 900, 224 },   { 4, 4, 1, 900, 224 },
        { 7, 4, 2, 900, 346 },  { 8, 4, 2, 900, 346 },   { 9, 5, 2, 900, 346 },   { 10, 5, 2, 900, 346 },
        { 12, 6, 2, 900, 346 }, { 13, 6, 3, 900, 468 },  { 20, 6, 4, 900, 590 },  { 40, 6, 7, 900, 956 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.count);
        EXPECT_EQ (grid::columnsFor (c.count), c.columns);
        EXPECT_EQ (grid::rowsFor (c.count), c.rows);
        EXPECT_EQ (grid::naturalSize (c.count), juce::Point<int> (c.width, c.height));
    }
}

TEST (GenericGrid, CellsAreCentredAndButtonsSitInTheMiddleOfTheirCell)
{
    const juce::Rectangle<int> area (0, 36, 900, 284);
    // Four columns of 104 centred in 900: the first starts at 242, inset 5.
    EXPECT_EQ (grid::cellBounds (area, 1.0f, 4, 0, grid::Kind::knob), juce::Rectangle<int> (247, 57, 94, 112));
    // Index 5 in four columns is the second column of the second row: 247 + 104 = 351 and 57 + 122
    // = 179.
    EXPECT_EQ (grid::cellBounds (area, 1.0f, 4, 5, grid::Kind::knob), juce::Rectangle<int> (351, 179, 94, 112));

    // The kind changes only the height within a cell. All three share a centre line, so mixed
    // controls in a row stay level.
    const auto knob = grid::cellBounds (area, 1.0f, 4, 2, grid::Kind::knob);
    const auto button = grid::cellBounds (area, 1.0f, 4, 2, grid::Kind::button);
    const auto choice = grid::cellBounds (area, 1.0f, 4, 2, grid::Kind::choice);
    EXPECT_EQ (button.getHeight(), 30);
    EXPECT_EQ (choice.getHeight(), 54);
    EXPECT_EQ (button.getCentreY(), knob.getCentreY());
    EXPECT_EQ (choice.getCentreY(), knob.getCentreY());
    EXPECT_EQ (button.getX(), knob.getX());

    // Scale 2: cells, margins and inset double.
    const auto big = grid::cellBounds (area * 2, 2.0f, 4, 5, grid::Kind::knob);
    // The grid starts at (1800 - 832) / 2 = 484; one column of 208 and an inset of 10 give 702.
    // Downwards, 72 + 32 + 244 + 10 = 358.
    EXPECT_EQ (big, juce::Rectangle<int> (702, 358, 188, 224));
}
} // namespace
