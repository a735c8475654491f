#include "LayoutTestSupport.h"

#include <optional>

namespace
{
using namespace layout_test;

/** Lays out one section alone; the header bars make the editor 456 wide, so the
    section is 432 wide and its body starts at x = 24 and is 408 wide. */
Result layOut (std::vector<Row> rows)
{
    Spec spec;
    spec.presetBar = spec.randomBar = true; // header need 450 -> 456
    spec.nodes = { Node::section ("s", "S", std::move (rows)) };
    return compute (spec);
}

/** The top of a lone row: below the title bar, moved down by half the rounding
    leftover that the section receives as the editor's first node. */
float rowTop (const Result& result)
{
    const auto& s = result.sections.front();
    return s.bounds.getY() + 24 + (s.bounds.getHeight() - s.height) / 2;
}

ExpectedCell below (ExpectedCell cell, float top)
{
    cell.y += top;
    return cell;
}

TEST (Rows, GroupsAreCentredButStyle3WidensItsSlotsInProportion)
{
    const auto centred = layOut ({ Row { RowStyle::small, { { "a" }, { "b", 2 } }, RowSize::small } });
    ASSERT_EQ (centred.width, 456);
    // 408 - 3 x 64 = 216 spare: half of it on the left.
    const float top = rowTop (centred);
    expectCells (centred, { { "a", 132, top, 64, 76 }, { "b", 196, top, 128, 76 } });

    const auto widened = layOut ({ Row { RowStyle::strip, { { "a" }, { "b", 2 } }, RowSize::small } });
    const float wideTop = rowTop (widened);
    expectCells (widened, { { "a", 24, wideTop, 136, 40 }, { "b", 160, wideTop, 272, 40 } });
    EXPECT_EQ (widened.find ("a")->row, RowStyle::strip);
    EXPECT_EQ (centred.find ("a")->row, RowStyle::small);
    EXPECT_EQ (centred.find ("a")->colour, -1) << "slots outside columns carry no colour";
}

TEST (Rows, NarrowRowsAreCentredInAWiderSection)
{
    Spec spec;
    auto wide = Node::section ("wide", "", { knobRow (0, 0, 4, "w") });
    auto narrow = Node::section ("narrow", "", { knobRow (2, 2, 1, "n"), Row { RowStyle::small, { { "x" }, { "y" } }, RowSize::medium } });
    spec.nodes = { Node::stack ({ wide, narrow }) };
    const auto result = compute (spec);
    // The stack is 472 wide, so "narrow" gets a 448-wide body and its rows are centred in it.
    const auto* n = result.find ("n0");
    const auto* x = result.find ("x");
    ASSERT_TRUE (n && x);
    EXPECT_FLOAT_EQ (n->bounds.getX(), 24 + (448 - 64) / 2);
    EXPECT_FLOAT_EQ (x->bounds.getX(), 24 + (448 - 168) / 2);
    EXPECT_FLOAT_EQ (result.find ("y")->bounds.getX(), x->bounds.getRight());
}

struct CompactCase
{
    const char* what;
    RowStyle style;
    Slot slot;
    ExpectedCell cell;
    std::optional<float> captionY;
};

TEST (Rows, CompactControlsAndCaptions)
{
    // Each row is alone in the section with one slot of span 2, size 2 (128 wide), centred at
    // x = 24 + (408 - 128) / 2 = 164; y is counted from the row's top.
    const CompactCase cases[] = {
        { "button centred in the row", RowStyle::standard, { "c", 2, CellKind::button }, { "c", 168, 40, 120, 24 }, std::nullopt },
        { "choice is 26 high", RowStyle::small, { "c", 2, CellKind::choice }, { "c", 168, 25, 120, 26 }, std::nullopt },
        { "label is compact too", RowStyle::strip, { "c", 2, CellKind::label }, { "c", 24 + 4, 8, 400, 24 }, std::nullopt },
        { "fill fills its slot", RowStyle::medium, { "c", 2, CellKind::fill }, { "c", 164, 0, 128, 90 }, std::nullopt },
        { "captioned button drops to the row's bottom", RowStyle::standard, { "c", 2, CellKind::button, "Caption" },
          { "c", 168, 80, 120, 24 }, 80 - 14 },
        { "captioned knob keeps the row", RowStyle::small, { "c", 2, CellKind::knob, "Caption" }, { "c", 164, 0, 128, 76 }, -14 },
        { "on the knob circle of style 0", RowStyle::standard, { "c", 2, CellKind::button, "Caption", true },
          { "c", 168, 34 - 12, 120, 24 }, 22 - 14 },
        { "on the knob circle of style 1", RowStyle::medium, { "c", 2, CellKind::choice, "", true }, { "c", 168, 27 - 13, 120, 26 },
          std::nullopt },
        { "caption that would leave the row goes on the label line", RowStyle::small,
          { "c", 2, CellKind::button, "Caption", true }, { "c", 168, 20 - 12, 120, 24 }, 40 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = layOut ({ Row { c.style, { c.slot }, RowSize::small } });
        const float top = rowTop (result);
        expectCells (result, { below (c.cell, top) });
        EXPECT_EQ (result.find ("c")->kind, c.slot.kind);
        if (! c.captionY.has_value())
        {
            EXPECT_TRUE (result.captions.empty());
            continue;
        }
        ASSERT_EQ (result.captions.size(), 1u);
        EXPECT_EQ (result.captions[0].text, "Caption");
        const float slotX = c.style == RowStyle::strip ? 24.0f : 164.0f;
        const float slotW = c.style == RowStyle::strip ? 408.0f : 128.0f;
        EXPECT_EQ (result.captions[0].bounds, juce::Rectangle<float> (slotX, top + *c.captionY, slotW, 14));
    }
}

TEST (Rows, ColumnsCarryTheirColourAndHeaders)
{
    auto node = Node::section ("s", "S", {});
    node.columns = { Column { "left", "Left", { knobRow (2, 2, 2, "l") }, -1, {}, false },
                     Column { "right", "Right", { knobRow (2, 2, 2, "r") }, 4, { Chip { "go", "", false, 16 } }, true } };
    Spec spec;
    spec.nodes = { node };
    const auto result = compute (spec);
    // 280 x 116 section; 86 + 116 = 202 -> 208, so 6 of slack go to its one row of columns.
    ASSERT_EQ (result.width, 304);
    ASSERT_EQ (result.height, 208);
    expectCells (result, { { "left", 28, 74, 120, 16 },
                           { "l0", 24, 95, 64, 60 },
                           { "l1", 88, 95, 64, 60 },
                           { "right", 156, 74, 102, 16 },
                           { "go", 260, 74, 16, 16 },
                           { "r0", 152, 95, 64, 60 } });
    EXPECT_EQ (result.find ("l0")->colour, 0) << "a negative colour means the column's position";
    EXPECT_EQ (result.find ("r0")->colour, 4);
    EXPECT_EQ (result.find ("left")->kind, CellKind::label);
    EXPECT_EQ (result.find ("left")->colour, -1);
    EXPECT_EQ (result.find ("go")->kind, CellKind::icon);

    ASSERT_EQ (result.columns.size(), 2u);
    EXPECT_EQ (result.columns[0].colour, 0);
    EXPECT_EQ (result.columns[1].colour, 4);
    EXPECT_EQ (result.columns[1].title, "Right");
    EXPECT_TRUE (result.columns[1].pill);
    EXPECT_EQ (result.columns[1].bounds, result.find ("right")->bounds);
}
} // namespace
