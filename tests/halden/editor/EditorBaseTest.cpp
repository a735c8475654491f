/*
 * Tests the editor base through two concrete editors: GenericEditor, which puts one control per
 * parameter in a grid, and LaidOut, which places its content from a layout result. The tests build
 * an editor on a small probe processor, resize it or send it file and pointer events, and compare
 * bounds, scale and help text with worked numbers. Sizes are stated at the natural size and must
 * grow with the ratio of actual to natural width. Tests that click a dice must also run the
 * message loop.
 */
#include "halden/controls/Knob.h"
#include "halden/controls/ParamButton.h"
#include "halden/controls/ParamChoice.h"
#include "halden/editor/EditorBase.h"
#include "halden/editor/GenericEditor.h"
#include "halden/editor/HeaderGeometry.h"
#include "pq/help/HelpTexts.h"
#include "pq/layout/Bind.h"
#include "pq/look/PropertyKeys.h"

#include "EditorTestSupport.h"
#include "halden/controls/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using halden_test::GridProbe;
using halden_test::LaidOut;

struct SizeCase
{
    int parameters, columns, rows, width, height;
};

class GenericSizes : public ::testing::TestWithParam<SizeCase>
{
};

// The editor must open at its natural size, so the actual and natural sizes are checked against
// the same numbers. It has no layout result, and without one there are no sections to give a dice
// to.
TEST_P (GenericSizes, NaturalSizeFollowsTheParameterCount)
{
    const auto c = GetParam();
    GridProbe probe (c.parameters);
    halden::GenericEditor editor (probe);
    EXPECT_EQ (editor.getControls().size(), (size_t) c.parameters);
    EXPECT_EQ (editor.getColumns(), c.columns);
    EXPECT_EQ (editor.getRows(), c.rows);
    EXPECT_EQ (editor.getNaturalWidth(), c.width);
    EXPECT_EQ (editor.getNaturalHeight(), c.height);
    EXPECT_EQ (editor.getWidth(), c.width);
    EXPECT_EQ (editor.getHeight(), c.height);
    EXPECT_EQ (editor.getLayoutResult(), nullptr);
    EXPECT_TRUE (editor.getSectionDice().getButtons().empty());
}

// The height is 102 plus 122 per row: two rows give 346, four give 590. Seven and twelve
// parameters differ in columns but both fill two rows, so their heights agree.
INSTANTIATE_TEST_SUITE_P (Counts, GenericSizes,
                          ::testing::Values (SizeCase { 7, 4, 2, 900, 346 }, SizeCase { 12, 6, 2, 900, 346 },
                                             SizeCase { 20, 6, 4, 900, 590 }),
                          [] (const auto& p) { return std::to_string (p.param.parameters) + "Parameters"; });

// The probe adds floats first, then choices, then switches, and the controls keep that order: two
// knobs, a choice and a button at indices 0 to 3.
TEST (GenericEditor, OneControlPerParameterOfTheRightKind)
{
    GridProbe probe (2, 1, 1);
    halden::GenericEditor editor (probe);
    const auto& controls = editor.getControls();
    // An assertion, because the lines below index up to 3.
    ASSERT_EQ (controls.size(), 4u);
    EXPECT_NE (dynamic_cast<halden::Knob*> (controls[0].get()), nullptr);
    EXPECT_NE (dynamic_cast<halden::Knob*> (controls[1].get()), nullptr);
    EXPECT_NE (dynamic_cast<halden::ParamChoice*> (controls[2].get()), nullptr);
    EXPECT_NE (dynamic_cast<halden::ParamButton*> (controls[3].get()), nullptr);
    for (const auto& c : controls)
    {
        EXPECT_TRUE (c->isVisible());
        EXPECT_EQ (c->getParentComponent(), &editor);
        EXPECT_TRUE (editor.getContentArea().contains (c->getBounds()));
    }
    // The switch is centred in its cell at the knob's height.
    EXPECT_EQ (controls[3]->getHeight(), 30);
    EXPECT_EQ (controls[3]->getBounds().getCentreY(), controls[0]->getBounds().getCentreY());
}

TEST (GenericEditor, TheProcessorHandsOutTheGenericEditor)
{
    GridProbe probe (3);
    // createEditor hands ownership to the caller. Declared after the probe, the editor is deleted
    // before the processor it refers to.
    std::unique_ptr<juce::AudioProcessorEditor> editor (probe.createEditor());
    EXPECT_NE (dynamic_cast<halden::GenericEditor*> (editor.get()), nullptr);
}

// Seven parameters give a natural size of 900 x 346, so 1800 x 692 is exactly scale 2 and no
// rounding enters the comparisons.
TEST (EditorBase, TwiceTheNaturalWidthDoublesEverything)
{
    GridProbe probe (7);
    halden::GenericEditor editor (probe);
    // These are copies, so they still hold the bounds at scale 1 after the resize.
    const auto knobAtOne = editor.getControls()[5]->getBounds();
    const auto presetAtOne = editor.getPresetBar().getBounds();
    EXPECT_EQ ((int) editor.getProperties()[pq::keys::darkTop], 36);

    editor.setSize (1800, 692);
    EXPECT_FLOAT_EQ (editor.getScale(), 2.0f);
    EXPECT_EQ (editor.getContentArea().getY(), 72);
    EXPECT_EQ ((int) editor.getProperties()[pq::keys::darkTop], 72);
    // The bar is 26 high at scale 1, hence 52 here, and starts at 692 - 52 = 640.
    EXPECT_EQ (editor.getHelpBar().getBounds(), juce::Rectangle<int> (0, 640, 1800, 52));
    EXPECT_FLOAT_EQ (editor.getHelpBar().getScale(), 2.0f);
    EXPECT_EQ (editor.getControls()[5]->getBounds(), knobAtOne * 2);
    EXPECT_EQ (editor.getPresetBar().getHeight(), 2 * presetAtOne.getHeight());
    EXPECT_EQ (editor.getPresetBar().getY(), 2 * presetAtOne.getY());
    EXPECT_EQ (editor.getRandomBar().getWidth(), 460);
    // Fonts stay unscaled by the look in the generic header.
    EXPECT_FALSE (editor.getHaldenLookAndFeel().uiScaleSet);
}

// The limits are 60 % and 250 % of 900 x 346. The smallest height would be 207.6 and is truncated
// to 207; the largest is exactly 865.
TEST (EditorBase, ResizesWithinLimitsAtTheNaturalAspectRatio)
{
    GridProbe probe (7);
    halden::GenericEditor editor (probe);
    EXPECT_TRUE (editor.isResizable());
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 540);
    EXPECT_EQ (constrainer->getMinimumHeight(), 207);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2250);
    EXPECT_EQ (constrainer->getMaximumHeight(), 865);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 900.0 / 346.0);

    // A host asking for a wider-than-natural shape gets the ratio back, inside the limits.
    struct Ask
    {
        int width, height;
    };
    // In turn: too wide for the ratio, above the maximum, below the minimum, and too tall for the
    // ratio.
    for (const auto ask : { Ask { 1800, 500 }, Ask { 5000, 5000 }, Ask { 100, 100 }, Ask { 600, 400 } })
    {
        SCOPED_TRACE (juce::String (ask.width) + "x" + juce::String (ask.height));
        auto bounds = juce::Rectangle<int> (0, 0, ask.width, ask.height);
        // The last two flags say that the bottom and right edges are moving, as when the lower
        // right corner is dragged.
        constrainer->checkBounds (bounds, editor.getBounds(), {}, false, false, true, true);
        EXPECT_GE (bounds.getWidth(), 540);
        EXPECT_LE (bounds.getWidth(), 2250);
        // Whole pixels cannot hold the ratio exactly: 540 x 207 gives 2.609 against 2.601, which
        // the tolerance allows.
        EXPECT_NEAR ((double) bounds.getWidth() / bounds.getHeight(), 900.0 / 346.0, 0.01);
    }
}

// Interest in a drag depends on the hook being set and on at least one listed file being an
// existing audio file given by its full path. The hook then receives that file, not simply the
// first in the list.
TEST (EditorBase, RefusesEveryFileWithoutADropHook)
{
    const auto dir = juce::File::createTempFile ("drops");
    // createTempFile only picks an unused name, so the folder has to be made here.
    ASSERT_TRUE (dir.createDirectory());
    const auto wav = dir.getChildFile ("loop.WAV");
    const auto text = dir.getChildFile ("notes.txt");
    ASSERT_TRUE (wav.replaceWithText ("x"));
    ASSERT_TRUE (text.replaceWithText ("x"));

    GridProbe probe (1);
    halden::GenericEditor editor (probe);
    // The same file is accepted further down, so the unset hook alone is what refuses it here.
    EXPECT_FALSE (editor.isInterestedInFileDrag ({ wav.getFullPathName() }));

    juce::File delivered;
    editor.onFileDropped = [&] (const juce::File& f, juce::Point<int>) { delivered = f; };

    struct Case
    {
        const char* name;
        juce::StringArray files;
        bool interested;
    };
    // The missing file has a fitting extension and is still refused, so the name alone does not
    // decide. Capitals in the extension do not matter, and a text file ahead of the wav does not
    // spoil the list.
    const Case cases[] = {
        { "folder", { dir.getFullPathName() }, false },
        { "missing file", { dir.getChildFile ("gone.wav").getFullPathName() }, false },
        { "text file", { text.getFullPathName() }, false },
        { "wav in capitals", { wav.getFullPathName() }, true },
        { "text then wav", { text.getFullPathName(), wav.getFullPathName() }, true },
        { "relative path", { "loop.wav" }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (editor.isInterestedInFileDrag (c.files), c.interested);
    }

    // With no dropAreaAt set, the whole content area lights up.
    editor.fileDragMove ({ wav.getFullPathName() }, 100, 100);
    EXPECT_EQ (editor.getDropHighlight(), editor.getContentArea());
    editor.filesDropped ({ text.getFullPathName(), wav.getFullPathName() }, 100, 100);
    EXPECT_EQ (delivered, wav);
    EXPECT_TRUE (editor.getDropHighlight().isEmpty());

    // Once set, dropAreaAt decides the highlight from the pointer position: a move to 20, 30 gives
    // a 10 x 10 area there.
    editor.dropAreaAt = [] (juce::Point<int> p) { return juce::Rectangle<int> (p.x, p.y, 10, 10); };
    editor.fileDragMove ({ wav.getFullPathName() }, 20, 30);
    EXPECT_EQ (editor.getDropHighlight(), juce::Rectangle<int> (20, 30, 10, 10));
    editor.fileDragExit ({});
    EXPECT_TRUE (editor.getDropHighlight().isEmpty());

    dir.deleteRecursively();
}

class EditorOnSpoolwane : public halden_test::WithSpoolwane
{
};

TEST_F (EditorOnSpoolwane, HelpBarDescribesTheKnobUnderThePointer)
{
    halden::GenericEditor editor (processor);
    editor.setVisible (true); // as the host's window shows it; hidden components hover nothing
    auto& help = editor.getHelpBar();
    EXPECT_EQ (help.getIdleText(), processor.getDescription());
    // Both start as true so that the false values checked below can only come from the call.
    bool self = true, children = true;
    help.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    // The second control is the flutter knob.
    const auto* knob = editor.getControls()[1].get();
    ASSERT_NE (dynamic_cast<const halden::Knob*> (knob), nullptr);
    // The knob is a direct child of the editor, so its bounds are already in the editor's
    // coordinates.
    help.showHelpAt (knob->getBounds().getCentre());
    EXPECT_TRUE (help.getLine().name.containsIgnoreCase ("flutter")) << help.getLine().name;
    // Only the start is compared, as more may follow the looked-up help. An empty string would
    // match as well, hence the separate check that the text is not empty.
    EXPECT_TRUE (help.getLine().text.startsWith (pq::lookupHelp ("Spoolwane", "flutter"))) << help.getLine().text;
    EXPECT_TRUE (help.getLine().text.isNotEmpty());
    EXPECT_TRUE (help.getLine().value.isNotEmpty());

    // Over the bare backdrop nothing is described.
    help.showHelpAt ({ 2, editor.getHeight() / 2 });
    EXPECT_TRUE (help.getLine().name.isEmpty());
}

// Follows a laid-out editor from its natural 960 x 240 to twice that size, then clicks the one
// dice it has. The minimum height of 144 is 60 % of 240.
TEST (EditorBase, LayoutModeMakesADicePerSectionInItsTitleBar)
{
    GridProbe probe (1);
    LaidOut editor (probe, 960);
    EXPECT_NE (editor.getLayoutResult(), nullptr);
    EXPECT_EQ (editor.getWidth(), 960);
    EXPECT_TRUE (editor.getPresetBar().isLayoutMode());
    EXPECT_TRUE (editor.getRandomBar().isLayoutMode());
    EXPECT_EQ (editor.getConstrainer()->getMinimumHeight(), 144);

    // Held by reference, so the checks after the resize see the same buttons with their new
    // bounds.
    const auto& buttons = editor.getSectionDice().getButtons();
    // The second section has a cell for its dice but nothing to randomize, so it gets no button.
    ASSERT_EQ (buttons.size(), 1u);
    EXPECT_EQ (buttons.front().first, "toneDice");
    EXPECT_EQ (buttons.front().second->getBounds(), juce::Rectangle<int> (292, 56, 20, 20));

    editor.setSize (1920, 480);
    EXPECT_EQ (buttons.front().second->getBounds(), juce::Rectangle<int> (584, 112, 40, 40));
    // Unlike in the generic header, the look is given the scale here.
    EXPECT_TRUE (editor.getHaldenLookAndFeel().uiScaleSet);
    EXPECT_FLOAT_EQ (editor.getHaldenLookAndFeel().uiScale, 2.0f);
    EXPECT_EQ (editor.getPresetBar().getHeight(), 44);
    EXPECT_EQ (editor.getRandomBar().getWidth(), 496);

    // The dice randomizes its section by the random amount, as one undo step.
    probe.setRandomAmount (1.0f);
    auto& level = *probe.getValueTreeState().getParameter ("level0");
    const float before = level.getValue();
    // A click arrives as a posted message; a draw can land on the same value, so allow a few.
    for (int i = 0; i < 10 && level.getValue() == before; ++i)
    {
        buttons.front().second->triggerClick();
        for (int m = 0; m < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++m)
        {
        }
    }
    EXPECT_NE (level.getValue(), before);
}

TEST (EditorBase, LayoutHeaderPlacesTheBarsFromTheNaturalWidth)
{
    GridProbe probe (1);
    // Each width is the editor's own natural width, so the scale stays 1 and the random bar keeps
    // its 248 pixels.
    for (const int width : { 1000, 800, 640 })
    {
        SCOPED_TRACE (width);
        LaidOut editor (probe, width);
        const auto& random = editor.getRandomBar().getBounds();
        const auto& preset = editor.getPresetBar().getBounds();
        EXPECT_EQ (random.getWidth(), 248);
        EXPECT_EQ (random.getY(), 7);
        EXPECT_LE (preset.getRight(), random.getX());
        // Below 680 the compact mark keeps only 56.2 at the right.
        if (width < 680)
            EXPECT_EQ (random.getRight(), juce::roundToInt (width - 56.2f));
        else
            EXPECT_LT (random.getRight(), width - 60);
    }
}
} // namespace
