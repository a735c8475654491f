/*
 * Checks the step that turns a Spec into placed cells and section bounds. The tests build small
 * node trees, run compute on them and compare the result with sums worked out by hand from the
 * fixed margins, gaps and row sizes. Editor width comes from the wider of the header and the
 * nodes, and both totals are rounded up to multiples of 8. Much of the checking concerns where
 * spare space goes: to the workspace or first node in height, and to the children of bands and
 * stacks. A changed layout constant therefore shifts expected numbers in several tests at once.
 */
#include "LayoutTestSupport.h"

#include "pq/look/Fonts.h"

namespace
{
using namespace layout_test;

/** A section only 108 wide and 76 high, so that the header decides the width. */
Node smallSection (const juce::String& id = "small") { return Node::section (id, "Small", { knobRow (3, 1, 1, id) }); }

struct HeaderCase
{
    const char* title;
    bool presetBar, randomBar;
    int width;
};

// The small section needs only 108 + 24 = 132, so the header sets the width here, and the sum is
// rounded up: 254.01 becomes 256 and 300 becomes 304.
TEST (Compute, WidthCoversTheHeadersNeedInMultiplesOf8)
{
    // Fixed parts: 120 (198 with presets) + 12 + 6 + 28 + 8 + 8 + 40 (190 with the random bar);
    // the title counts 0.66 per capital or digit, 0.30 per narrow character, 0.54 otherwise, x 13 x 1.08.
    const HeaderCase cases[] = {
        { "", false, false, 224 },            // 222
        { "AB 1", false, false, 256 },        // 222 + 2.28 x 14.04 = 254.01
        { "a.b", false, false, 248 },         // lower case counts as capitals: 1.62 x 14.04 -> 244.74
        { "\xc3\x84\xc3\x84", false, false, 240 }, // two umlauts, 0.54 each: 237.16
        { "Spoolwane", true, true, 536 },     // 450 + 5.94 x 14.04 = 533.40
        { "", true, false, 304 },             // 300
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        Spec spec;
        // The title has to be decoded as UTF-8 so that an umlaut counts as one character; taken
        // byte by byte it would count as two.
        spec.title = juce::String::fromUTF8 (c.title);
        spec.presetBar = c.presetBar;
        spec.randomBar = c.randomBar;
        spec.nodes = { smallSection() };
        const auto result = compute (spec);
        EXPECT_EQ (result.width, c.width);
        EXPECT_EQ (result.width % 8, 0);
        EXPECT_EQ (result.height % 8, 0);
    }
}

TEST (Compute, LeftoverGoesToTheFirstNodeOrToTheWorkspace)
{
    Spec spec;
    spec.nodes = { Node::section ("first", "", { knobRow (0, 0, 4, "k") }), smallSection ("second") };
    // 86 + 140 + 8 + 76 = 310 -> 312: the first section is 2 higher and its row sits 1 lower.
    auto result = compute (spec);
    // Four knobs of 112 and 24 of padding make 472, and 12 on either side makes 496.
    EXPECT_EQ (result.width, 496);
    EXPECT_EQ (result.height, 312);
    // The single knob of the second section is stretched over the whole row: 472 - 24 = 448.
    expectCells (result, { { "k0", 24, 73, 112, 104 }, { "second0", 24, 222, 448, 40 } });
    EXPECT_EQ (result.sections[0].bounds, juce::Rectangle<float> (12, 48, 472, 142));
    // The measured height stays at 140; only the bounds take up the 2 spare pixels.
    EXPECT_FLOAT_EQ (result.sections[0].height, 140.0f);
    EXPECT_EQ (result.sections[1].bounds, juce::Rectangle<float> (12, 198, 472, 76));

    // The workspace adds its own 52 and a gap of 8. Once it is present it absorbs the leftover,
    // growing to 58, and the first section returns to 140 at y = 48 + 58 + 8 = 114.
    spec.workHeight = 52; // 310 + 60 = 370 -> 376: the workspace takes 6
    result = compute (spec);
    EXPECT_EQ (result.height, 376);
    expectCells (result, { { "$work", 12, 48, 472, 58 }, { "k0", 24, 138, 112, 104 } });
    EXPECT_EQ (result.sections[0].bounds, juce::Rectangle<float> (12, 114, 472, 140));
}

TEST (Compute, BandSharesSpareWidthByNaturalWidthAndTheLastChildAbsorbsRounding)
{
    Spec spec;
    spec.title = "A title long enough to widen the editor"; // header need beyond the band
    spec.nodes = { Node::band ({ Node::section ("a", "", { knobRow (0, 0, 4, "a") }),
                                 Node::section ("b", "", { knobRow (0, 1, 3, "b") }) }) };
    const auto result = compute (spec);
    ASSERT_EQ (result.sections.size(), 2u);
    const auto& a = result.sections[0].bounds;
    const auto& b = result.sections[1].bounds;
    // What remains after the outer margins of 12 and the band's natural width, 472 + 8 + 276.
    const float slack = (float) result.width - 24.0f - (472.0f + 8.0f + 276.0f);
    ASSERT_GT (slack, 0.0f);
    // The first child gets 472 / 748 of the slack, with the gap left out of the ratio, rounded to
    // a whole pixel. The last child runs to the band's right edge, so rounding cannot leave a seam
    // there.
    EXPECT_FLOAT_EQ (a.getWidth(), 472.0f + std::nearbyint (slack * 472.0f / 748.0f));
    EXPECT_FLOAT_EQ (b.getX(), a.getRight() + 8.0f);
    EXPECT_FLOAT_EQ (b.getRight(), (float) result.width - 12.0f) << "children and gaps fill the band exactly";
    EXPECT_FLOAT_EQ (a.getHeight(), b.getHeight()) << "every child is as high as the band";
}

TEST (Compute, OnlyStretchingChildrenTakeTheSpareWidth)
{
    Spec spec;
    spec.title = "A title long enough to widen the editor";
    auto stretching = Node::stack ({ smallSection ("inner") });
    // The flag sits on the inner section only, so this also checks that it is passed up to the
    // stack. The fixed section keeps its natural 108 and the stack takes all the slack.
    stretching.children[0].stretch = true; // a stretching descendant makes the stack stretch
    spec.nodes = { Node::band ({ smallSection ("fixed"), stretching }) };
    const auto result = compute (spec);
    EXPECT_EQ (findSection (result, "fixed")->bounds.getWidth(), 108.0f);
    EXPECT_EQ (findSection (result, "inner")->bounds.getRight(), (float) result.width - 12.0f);
}

TEST (Compute, StackSharesExtraHeightRoundedAndTheLastTakesTheRest)
{
    // The tall sibling is 84 + 90 + 40 + 40 = 254 high; the stack 3 x 76 + 16 = 244, so 10 spare.
    // A 76-high section in front keeps the total at 424, with no leftover.
    auto tall = Node::section ("tall", "", { knobRow (1, 1, 1, "t"), knobRow (3, 1, 1, "u"), knobRow (3, 1, 1, "v") },
                               "screen");
    Spec spec;
    spec.nodes = { smallSection ("front"),
                   Node::band ({ Node::stack ({ smallSection ("s0"), smallSection ("s1"), smallSection ("s2") }),
                                 tall }) };
    const auto result = compute (spec);
    ASSERT_EQ (result.height, 424);
    // A third of the 10 spare pixels is 3.33, rounded to 3 for the first two sections; the last
    // takes the remaining 4, so 76 becomes 79, 79 and 80.
    const float heights[] = { 79, 79, 80 };
    // The editor's top offset, the front section and the gap after it: the band starts at 132.
    float y = 48 + 76 + 8;
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        const auto* s = findSection (result, "s" + juce::String (i));
        ASSERT_NE (s, nullptr);
        EXPECT_FLOAT_EQ (s->bounds.getY(), y);
        EXPECT_FLOAT_EQ (s->bounds.getHeight(), heights[i]);
        y += heights[i] + 8;
    }
    EXPECT_TRUE (result.errors.isEmpty()) << result.errors.joinIntoString ("\n");
}

TEST (Compute, SectionCellsAndDice)
{
    Spec spec;
    auto withDice = Node::section ("with", "With", { knobRow (2, 2, 2, "w") }, "screen");
    auto without = Node::section ("without", "Without", { knobRow (2, 2, 1, "x") });
    without.dice = false;
    spec.nodes = { Node::band ({ withDice, without }) };
    const auto result = compute (spec);

    const auto* with = findSection (result, "with");
    ASSERT_NE (with, nullptr);
    // The dice cell is named after the section's ID and is found through the result, but it is not
    // part of the section's cell list. The display comes first in that list, ahead of the knobs in
    // row order.
    EXPECT_EQ (with->diceCell, "with$dice");
    EXPECT_EQ (with->cells, juce::StringArray ({ "screen", "w0", "w1" }));
    const auto* dice = result.find ("with$dice");
    ASSERT_NE (dice, nullptr);
    // The dice is an 18 pixel square, 12 from the section's right edge and 3 below its top.
    EXPECT_EQ (dice->bounds, juce::Rectangle<float> (with->bounds.getRight() - 30, with->bounds.getY() + 3, 18, 18));
    EXPECT_EQ (dice->kind, CellKind::icon);
    EXPECT_EQ (dice->row, RowStyle::strip);

    const auto* plain = findSection (result, "without");
    ASSERT_NE (plain, nullptr);
    EXPECT_TRUE (plain->diceCell.isEmpty());
    EXPECT_EQ (result.find ("without$dice"), nullptr);
    EXPECT_EQ (plain->cells, juce::StringArray ({ "x0" }));
}

// The title bar is filled from the right: dice, a gap of 4, the choice, then the chips with gaps
// of 3. The chips keep their listed order from left to right, so the last one sits next to the
// choice.
TEST (Compute, TitleBarChoiceAndChipsLineUpLeftOfTheDice)
{
    auto node = Node::section ("s", "S", { knobRow (0, 0, 4, "k") });
    node.choice = Choice { "mode", { "A", "Longer label" } };
    node.chips = { Chip { "first", "One", false, 0 }, Chip { "second", "Two", true, 0 } };
    Spec spec;
    spec.nodes = { node };
    const auto result = compute (spec);

    // Expected widths are measured with the font itself, so the test does not depend on the exact
    // metrics of the installed typeface.
    const auto textWidth = [] (const char* t) { return pq::uiFont (10.5f).getStringWidthFloat (t); };
    const auto* dice = result.find ("s$dice");
    const auto* mode = result.find ("mode");
    const auto* second = result.find ("second");
    const auto* first = result.find ("first");
    ASSERT_TRUE (dice && mode && second && first);

    EXPECT_FLOAT_EQ (mode->bounds.getRight(), dice->bounds.getX() - 4);
    EXPECT_FLOAT_EQ (mode->bounds.getWidth(), juce::jmax (16.0f, textWidth ("A") + 24) + textWidth ("Longer label") + 24);
    EXPECT_FLOAT_EQ (second->bounds.getRight(), mode->bounds.getX() - 3);
    EXPECT_FLOAT_EQ (second->bounds.getWidth(), textWidth ("Two") + 14);
    EXPECT_FLOAT_EQ (first->bounds.getRight(), second->bounds.getX() - 3);
    for (const auto* c : { mode, second, first })
    {
        // The section starts at y = 48 and the controls sit 3 below its top.
        EXPECT_FLOAT_EQ (c->bounds.getY(), 51);
        EXPECT_FLOAT_EQ (c->bounds.getHeight(), 20);
    }
    EXPECT_EQ (mode->kind, CellKind::chip);
    EXPECT_EQ (second->kind, CellKind::chip);
    // The two chips differ in their third field: true gives a chip cell, false an icon cell.
    EXPECT_EQ (first->kind, CellKind::icon);
    EXPECT_TRUE (result.sections[0].cells.contains ("mode"));
}
} // namespace
