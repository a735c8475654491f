/*
 * Runs compute on small specs to check the source strip, the workspace and the error messages. The
 * expected numbers follow from fixed margins and gaps, from the header's least width and from
 * rounding the editor's size up to a multiple of 8, so a change to one of these shifts many of
 * them. Errors are collected in the result beside the cells and do not stop the layout.
 */
#include "LayoutTestSupport.h"

namespace
{
using namespace layout_test;

TEST (SourceStrip, FixedItemsFromX20With4BetweenAndGapsLeaveHoles)
{
    // From x = 20 the name ends at 80, the hole covers 84 to 114 and the button starts at 118.
    // Items are centred in the 40 high strip according to their kind: the 16 high label at 48 +
    // 12, the 24 high button at 48 + 8.
    Spec spec;
    spec.source = { SourceItem { "name", CellKind::label, 60, 0 }, SourceItem { "hole", CellKind::gap, 30, 0 },
                    SourceItem { "load", CellKind::button, 50, 0 } };
    const auto result = compute (spec);
    // 16 + 2 x 4 + 140 = 164 natural; the header's 222 still decides the width.
    EXPECT_EQ (result.width, 224);
    EXPECT_EQ (result.height, 136); // 86 + 48 = 134
    expectCells (result, { { "$source", 12, 48, 200, 40 }, { "name", 20, 60, 60, 16 }, { "load", 118, 56, 50, 24 } });
    // A gap takes up width but leaves no cell to place a control in.
    EXPECT_EQ (result.find ("hole"), nullptr);
    EXPECT_EQ (result.find ("$source")->kind, CellKind::view);
    EXPECT_EQ (result.find ("load")->kind, CellKind::button);
}

TEST (SourceStrip, FlexibleItemsShareWhatIsLeftAndCountTheirMinimumWidth)
{
    Spec spec;
    // A width of 0 or below marks an item as flexible, and the last number is then its minimum.
    // Both forms, 0 and -1, must behave alike.
    spec.source = { SourceItem { "a", CellKind::button, 0, 150 }, SourceItem { "b", CellKind::button, 100, 0 },
                    SourceItem { "c", CellKind::button, -1, 150 } };
    spec.nodes = { Node::section ("s", "", { knobRow (2, 1, 1, "k") }) };
    const auto result = compute (spec);
    // 16 + 8 + 100 + 300 = 424 -> width 448; the flexible two share 448 - 24 - 16 - 108 = 300.
    EXPECT_EQ (result.width, 448);
    expectCells (result, { { "a", 20, 56, 150, 24 }, { "b", 174, 56, 100, 24 }, { "c", 278, 56, 150, 24 } });
    EXPECT_FLOAT_EQ (result.sections[0].bounds.getY(), 96) << "nodes start below the strip";
}

TEST (Workspace, ItemsSquareFixedFlexibleAndParts)
{
    Spec spec;
    spec.workHeight = 100; // 86 + 108 = 194 -> 200: the workspace takes the 6 left over
    // The square item takes its width from the final height of 106, not from the 100 asked for.
    // The last item has two parts, stacked with 4 between them: (106 - 4) / 2 = 51 each, the
    // second at 48 + 51 + 4 = 103. They come in addition to the cell of the whole item.
    spec.work = { WorkItem { "sq", 0, true, 0 }, WorkItem { "fixed", 50, false, 0 }, WorkItem { "flex", 0, false, 2 } };
    const auto result = compute (spec);
    ASSERT_EQ (result.width, 224);
    ASSERT_EQ (result.height, 200);
    // Fixed: 2 x 8 + 106 + 50 = 172 of 200; the flexible item takes the other 28.
    expectCells (result, { { "$work", 12, 48, 200, 106 },
                           { "sq", 12, 48, 106, 106 },
                           { "fixed", 126, 48, 50, 106 },
                           { "flex", 184, 48, 28, 106 },
                           { "flex/0", 184, 48, 28, 51 },
                           { "flex/1", 184, 103, 28, 51 } });
    EXPECT_EQ (result.find ("flex/1")->kind, CellKind::view);
    EXPECT_TRUE (result.errors.isEmpty());
}

TEST (Diagnostics, TheThreeMessages)
{
    struct Case
    {
        const char* what;
        Spec spec;
        juce::StringArray errors;
    };

    // The short section is 188 - 76 = 112 lower than its neighbour, which sets off both messages,
    // the balance of the band and the slack above 48.
    Spec unbalanced;
    unbalanced.nodes = { Node::band ({ Node::section ("tall", "", { knobRow (0, 0, 4, "t") }, "screen"), // 188
                                       Node::section ("short", "", { knobRow (3, 1, 1, "s") }) }) };   // 76
    // Exactly 48 is the limit and must pass. The editor's first node receives any rounding
    // leftover, which could push section "a" over it, hence the third section that brings the
    // total to a multiple of 8.
    Spec balanced;
    balanced.nodes = { Node::band ({ Node::section ("a", "", { knobRow (0, 0, 1, "a") }),          // 140
                                     Node::section ("b", "", { knobRow (0, 0, 1, "b") }, "x") }), // 188, 48 more
                       Node::section ("c", "", { knobRow (1, 1, 1, "c") }) }; // 126: no rounding leftover
    // The items need 150 + 8 + 60 = 218, but the workspace stays at the 200 that the header's
    // width gives it.
    Spec crowded;
    crowded.workHeight = 40;
    crowded.work = { WorkItem { "a", 150, false, 0 }, WorkItem { "b", 60, false, 0 } };
    Spec fitting = crowded;
    fitting.work[0].width = 132; // 132 + 8 + 60 = 200 exactly

    const Case cases[] = {
        { "a child 112 lower than its band, also given 112 of slack",
          unbalanced,
          { "Unbalanced band: short 76 of 188", "short: vertical slack >48" } },
        { "48 lower is still balanced", balanced, {} },
        { "workspace items wider than the workspace", crowded, { "Workspace narrower than its fixed parts" } },
        { "workspace items that just fit", fitting, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = compute (c.spec);
        // The comparison covers the order of the messages as well as their text.
        EXPECT_EQ (result.errors, c.errors) << result.errors.joinIntoString ("\n");
        EXPECT_GT (result.cells.size(), 0u) << "the layout goes on regardless";
    }
}
} // namespace
