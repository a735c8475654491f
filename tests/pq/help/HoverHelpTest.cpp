/*
 * Checks what the help bar shows for the component under the pointer. EditorTree builds an editor
 * with one control for each source of help: set help, tooltip, button text, component name and
 * current value. Tests either give the bar a position in the editor, or call describeHover
 * directly with a component and its editor. The result is a line of name, value and text, which is
 * empty when nothing with help is hovered. The bar remembers its last line and reports whether a
 * new one differs.
 */
#include "pq/help/HelpBar.h"
#include "pq/help/HelpTexts.h"

#include <gtest/gtest.h>

namespace
{
// A small editor: a knob-like component carrying help over a bare slider, a
// component with a name but no explanation, a tooltip-only button, a plain
// text button, one with both, an unnamed combo box, and the help bar along the bottom.
struct EditorTree
{
    juce::Component editor;
    juce::Component knob;
    juce::Slider slider;
    juce::Component levels;
    juce::TextButton tooltipButton;
    juce::TextButton plainButton;
    juce::TextButton savingButton;
    juce::ComboBox box;
    juce::Slider namedSlider;
    pq::HelpBar bar { "lo-fi tape machine" };

    EditorTree()
    {
        editor.setBounds (0, 0, 400, 226);
        editor.setVisible (true); // as an editor on screen is; hidden components hover nothing
        // The casts give the list a single element type, which the loop needs to deduce it. The
        // slider is missing because it becomes a child of the knob, not of the editor.
        for (auto* c : { &knob, &levels, static_cast<juce::Component*> (&tooltipButton),
                         static_cast<juce::Component*> (&plainButton), static_cast<juce::Component*> (&savingButton),
                         static_cast<juce::Component*> (&box),
                         static_cast<juce::Component*> (&namedSlider), static_cast<juce::Component*> (&bar) })
            editor.addAndMakeVisible (c);

        knob.setBounds (0, 0, 100, 100);
        pq::setHelp (knob, "Wow", pq::lookupHelp ("Spoolwane", "wow"));
        knob.addAndMakeVisible (slider);
        // Leaves a border of 10 pixels where the knob itself is hit, so position (2, 2) finds the
        // knob without its slider.
        slider.setBounds (10, 10, 80, 80);
        slider.setRange (0.0, 100.0, 1.0);
        slider.setTextValueSuffix (" %");
        slider.setValue (42.0, juce::dontSendNotification);

        levels.setBounds (100, 0, 100, 100);
        // With an empty text the explanation has to come from the keywords in the name, and the
        // capitals are turned into "Output Gain" for display.
        pq::setHelp (levels, "OUTPUT GAIN", "");

        tooltipButton.setBounds (200, 0, 50, 50);
        tooltipButton.setTooltip ("Open the preset folder");
        plainButton.setBounds (250, 0, 50, 50);
        plainButton.setButtonText ("Bypass");
        savingButton.setBounds (300, 50, 100, 50);
        savingButton.setButtonText ("Save");
        savingButton.setTooltip ("Save the preset");

        box.setBounds (300, 0, 100, 30);
        // Item IDs count up from 1, so selecting ID 2 below picks "VHS Hi-Fi".
        box.addItemList ({ "Cassette I", "VHS Hi-Fi" }, 1);
        box.setSelectedId (2, juce::dontSendNotification);

        namedSlider.setName ("FLUTTER RATE");
        namedSlider.setBounds (0, 100, 100, 100);
        // The step decides how many decimals the value shows: 0.5 gives "2.5", while the step of 1
        // on the other slider gives "42".
        namedSlider.setRange (0.0, 10.0, 0.5);
        namedSlider.setValue (2.5, juce::dontSendNotification);

        bar.setBounds (0, 200, 400, 26);
    }
};

struct HoverCase
{
    const char* what;
    juce::Point<int> position;
    const char* name;
    const char* value;
    const char* text;
};

class HoverHelpTest : public ::testing::TestWithParam<HoverCase>
{
};

TEST_P (HoverHelpTest, ShowsWhatThePointerIsOver)
{
    const auto& c = GetParam();
    SCOPED_TRACE (c.what);
    EditorTree tree;
    // The return value is ignored because the cases that expect an empty line change nothing on a
    // new bar.
    tree.bar.showHelpAt (c.position);
    const auto& line = tree.bar.getLine();
    EXPECT_EQ (line.name, juce::String (c.name));
    EXPECT_EQ (line.value, juce::String (c.value));
    EXPECT_EQ (line.text, juce::String (c.text));
}

// Positions are in the editor's coordinates, not the bar's. A tooltip alone serves as the name,
// but beside a button text it moves to the explanation. The slider in the knob takes its name and
// text from the knob and adds its own value. The point (300, 150) lies below the buttons and right
// of the named slider, so only the editor is there.
INSTANTIATE_TEST_SUITE_P (
    EditorTree, HoverHelpTest,
    ::testing::Values (
        HoverCase { "slider inside a knob with help", { 50, 50 }, "Wow", "42 %", "Slow pitch wobble of a worn tape" },
        HoverCase { "the knob around its slider", { 2, 2 }, "Wow", "", "Slow pitch wobble of a worn tape" },
        HoverCase { "help name in capitals, no text", { 150, 50 }, "Output Gain", "", "Output level" },
        HoverCase { "button with only a tooltip", { 225, 25 }, "Open the preset folder", "", "" },
        HoverCase { "button with only its text", { 275, 25 }, "Bypass", "", "" },
        HoverCase { "button with a tooltip and a text", { 350, 75 }, "Save", "", "Save the preset" },
        HoverCase { "unnamed combo box", { 350, 15 }, "Choice", "VHS Hi-Fi", "" },
        HoverCase { "slider with only its name", { 50, 150 }, "Flutter Rate", "2.5", "Speed" },
        HoverCase { "the editor's own background", { 300, 150 }, "", "", "" },
        HoverCase { "the help bar itself", { 200, 213 }, "", "", "" },
        HoverCase { "outside the editor", { 500, 50 }, "", "", "" }));

TEST (HoverHelp, ComponentsOutsideTheEditorGiveAnEmptyLine)
{
    EditorTree tree;
    juce::Component elsewhere;
    pq::setHelp (elsewhere, "Menu", "Not part of this editor");
    // A component outside the editor gives an empty line even though it carries help of its own,
    // and a null component or null editor is accepted with the same result.
    EXPECT_EQ (pq::describeHover (&elsewhere, &tree.editor), pq::HelpLine {});
    EXPECT_EQ (pq::describeHover (nullptr, &tree.editor), pq::HelpLine {});
    EXPECT_EQ (pq::describeHover (&tree.slider, nullptr), pq::HelpLine {});
}

TEST (HoverHelp, TheEditorsOwnHelpIsNeverShown)
{
    EditorTree tree;
    pq::setHelp (tree.editor, "Editor", "Should not appear");
    EXPECT_EQ (pq::describeHover (&tree.editor, &tree.editor), pq::HelpLine {});
    // The box has no help, and the search for it must stop below the editor: the name is the
    // fallback "Choice", not "Editor".
    EXPECT_EQ (pq::describeHover (&tree.box, &tree.editor).name, "Choice");
}

TEST (HoverHelp, AHelpBarWithoutEditorShowsNothing)
{
    pq::HelpBar bar { "idle" };
    juce::Component knob;
    pq::setHelp (knob, "Wow", "x");
    // The bar has no parent here, so even a component with help leaves the line empty and reports
    // no change.
    EXPECT_FALSE (bar.showHelpFor (&knob));
    EXPECT_EQ (bar.getLine(), pq::HelpLine {});
}

TEST (HelpBar, ReportsAChangeOnlyWhenTheLineChanges)
{
    EditorTree tree;
    // The steps build on each other, because each call is compared with the line left by the one
    // before. A new bar starts with an empty line, so the first hover counts as a change.
    EXPECT_TRUE (tree.bar.showHelpAt ({ 50, 50 }));
    EXPECT_FALSE (tree.bar.showHelpAt ({ 50, 50 }));
    EXPECT_FALSE (tree.bar.showHelpAt ({ 60, 40 })) << "same slider, same value";

    tree.slider.setValue (43.0, juce::dontSendNotification);
    EXPECT_TRUE (tree.bar.showHelpAt ({ 50, 50 })) << "the value text changed";
    EXPECT_EQ (tree.bar.getLine().value, "43 %");

    // Leaving the editor clears the line, which is a change; moving on to another point outside it
    // is not.
    EXPECT_TRUE (tree.bar.showHelpAt ({ 500, 50 }));
    EXPECT_TRUE (tree.bar.getLine().name.isEmpty());
    EXPECT_FALSE (tree.bar.showHelpAt ({ -5, -5 })) << "still nothing hovered";
}
} // namespace
