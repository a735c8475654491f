/*
 * Checks the natural sizes that measure writes into a node before any spare space is shared out. A
 * section's size follows from its rows, columns and display, while a band or stack combines the
 * sizes of its children. The expected values are sums of row heights, knob widths and fixed
 * padding, so they show how each size is built up.
 */
#include "LayoutTestSupport.h"

namespace
{
using namespace layout_test;

struct SectionCase
{
    const char* what;
    std::vector<Row> rows;
    const char* display;
    float width, height;
};

// Width is the widest row plus 24, and height is 36 plus the rows, plus 48 for a display. Styles 0
// to 3 are 104, 90, 76 and 40 high; sizes 0 to 2 are 112, 84 and 64 wide per knob. Four standard
// knobs with a display give 4 x 112 + 24 = 472 by 36 + 48 + 104 = 188.
TEST (Measure, SectionsFromTheirRows)
{
    const SectionCase cases[] = {
        { "four standard knobs with a display", { knobRow (0, 0, 4, "k") }, "screen", 472.0f, 188.0f },
        { "four standard knobs", { knobRow (0, 0, 4, "k") }, "", 472.0f, 140.0f },
        { "no rows", {}, "", 24.0f, 36.0f },
        { "widest row wins, heights add up",
          { knobRow (1, 1, 2, "a"), knobRow (2, 2, 5, "b"), knobRow (3, 7, 1, "c") },
          "",
          5 * 64.0f + 24.0f,
          36.0f + 90.0f + 76.0f + 40.0f },
        { "unknown style counts 40", { knobRow (9, 0, 1, "k") }, "", 136.0f, 76.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto node = Node::section ("s", "S", c.rows, c.display);
        measure (node);
        EXPECT_FLOAT_EQ (node.width, c.width);
        EXPECT_FLOAT_EQ (node.height, c.height);
    }
}

TEST (Measure, SpansWidenASlot)
{
    auto node = Node::section ("s", "S", { Row { RowStyle::small, { { "wide", 2, CellKind::choice }, { "k" } }, RowSize::small } });
    measure (node);
    // The slot of span 2 and the slot of span 1 count as three knobs of 64.
    EXPECT_FLOAT_EQ (node.width, 3 * 64.0f + 24.0f);
}

TEST (Measure, ColumnsShareTheWidestRowAndFollowTheFirstColumnsHeight)
{
    auto node = Node::section ("s", "S", {}, "screen");
    node.columns = { Column { "c0", "One", { knobRow (2, 2, 1, "a"), knobRow (0, 2, 1, "b") }, -1, {}, false },
                     Column { "c1", "Two", { knobRow (2, 2, 3, "c") }, -1, {}, false },
                     Column { "c2", "Three", {}, -1, {}, false } };
    measure (node);
    EXPECT_FLOAT_EQ (node.columnWidth, 3 * 64.0f);
    // All three columns get the widest one's 192, even the empty one: 576 + 24 = 600.
    EXPECT_FLOAT_EQ (node.width, 3 * 3 * 64.0f + 24.0f);
    // In a column a style-2 row is 60 high; only the first column's rows count.
    EXPECT_FLOAT_EQ (node.height, 84.0f + 20.0f + 60.0f + 104.0f);
}

// A band adds widths and takes the greatest height; a stack adds heights and takes the greatest
// width. Both put 8 between neighbours.
TEST (Measure, BandsAndStacks)
{
    auto wide = Node::section ("wide", "", { knobRow (0, 0, 4, "k") }, "screen"); // 472 x 188
    auto narrow = Node::section ("narrow", "", { knobRow (2, 1, 3, "n") });      // 276 x 112

    auto band = Node::band ({ wide, narrow });
    measure (band);
    EXPECT_FLOAT_EQ (band.width, 472.0f + 8.0f + 276.0f);
    EXPECT_FLOAT_EQ (band.height, 188.0f);
    EXPECT_FLOAT_EQ (band.children[1].width, 276.0f) << "children are measured too";

    auto stack = Node::stack ({ wide, narrow });
    measure (stack);
    EXPECT_FLOAT_EQ (stack.width, 472.0f);
    EXPECT_FLOAT_EQ (stack.height, 188.0f + 8.0f + 112.0f);

    // With no children there are no gaps to count, so the size must be zero and not negative.
    auto empty = Node::band ({});
    measure (empty);
    EXPECT_FLOAT_EQ (empty.width, 0.0f);
    EXPECT_FLOAT_EQ (empty.height, 0.0f);
}

TEST (Measure, TitleBarControlsDoNotWidenASection)
{
    auto node = Node::section ("s", "S", { knobRow (2, 2, 1, "k") });
    node.chips = { Chip { "chip", "A very long chip label indeed", true, 0 } };
    node.choice = Choice { "mode", { "First", "Second", "Third" } };
    measure (node);
    // One knob of 64 plus 24 of padding; the long chip label and the choice add nothing.
    EXPECT_FLOAT_EQ (node.width, 88.0f);
}
} // namespace
