/*
 * Queries the editor's controls as assistive technology would, by role, title, value and action,
 * and compares the answers with what the controls show or do. The fixture puts the editor on the
 * desktop before each test body and skips the test when there is no display. Helpers find a
 * handler or a preset bar child and throw when it is missing, which fails the test. Some tests act
 * through the handlers, and others play tape or walk the focus order.
 */
#include "spoolwane_ui/SpoolwaneEditor.h"

#include "../halden/controls/ControlsTestSupport.h"
#include "../support/X11Atoms.h"
#include "TapePlayer.h"

#include <vector>

// What a screen reader or an automation tool learns from the editor, asked
// through each control's accessibility handler. JUCE makes handlers only for
// components in a window, so the editor is shown (under xvfb-run).
namespace
{
using spoolwane_ui::SpoolwaneEditor;
using Role = juce::AccessibilityRole;

class EditorAccessibility : public halden_test::WithSpoolwane
{
protected:
    void SetUp() override
    {
        // Skipping here leaves SetUp at once and the test body does not run, so no test sees the
        // editor pointer while it is still null.
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty() || ! test_support::keepWindowManagerAtoms())
            GTEST_SKIP() << "needs a display; CTest runs this under xvfb-run";
        editor = std::make_unique<SpoolwaneEditor> (spoolwane);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    juce::AccessibilityHandler& handler (juce::Component& c)
    {
        auto* h = c.getAccessibilityHandler();
        // Throws because the ASSERT macros return nothing and cannot be used in a function that
        // returns a reference. GoogleTest reports the exception as a failure with this text.
        if (h == nullptr)
            throw std::runtime_error ("no accessibility handler for " + c.getName().toStdString());
        return *h;
    }

    juce::Component& presetChild (const char* name)
    {
        for (auto* c : editor->getPresetBar().getChildren())
            if (c->getName() == name)
                return *c;
        throw std::runtime_error (name);
    }

    // The cast is to a reference, so a processor of another type throws while the fixture is built
    // instead of leaving a null pointer. The editor is a member of this class and is destroyed
    // before the inherited part of the fixture.
    spoolwane::Spoolwane& spoolwane = dynamic_cast<spoolwane::Spoolwane&> (processor);
    std::unique_ptr<SpoolwaneEditor> editor;
};

// The order matters: ReadingOrderFollowsTheSections expects the sliders to be visited in exactly
// this sequence.
const char* const kKnobIds[] = { "wow", "flutter", "dropout", "drive", "time", "noise", "width", "bias", "crush", "mix", "output" };

TEST_F (EditorAccessibility, EveryKnobIsASliderWithItsNameHelpAndValueWithUnits)
{
    for (const auto* id : kKnobIds)
    {
        SCOPED_TRACE (id);
        auto& knob = *editor->getKnob (id);
        auto& h = handler (knob.slider);
        EXPECT_EQ (h.getRole(), Role::slider);
        EXPECT_EQ (h.getTitle(), knob.labelText);
        EXPECT_TRUE (h.getDescription().isNotEmpty());
        ASSERT_NE (h.getValueInterface(), nullptr);
        // The value reads as the pill under the knob reads, units included.
        EXPECT_EQ (h.getValueInterface()->getCurrentValueAsString(), knob.currentValueText());
        // Matches any one of the three characters, not the whole string: '%' for percentages, 's'
        // for times and 'B' for decibels.
        EXPECT_TRUE (knob.currentValueText().containsAnyOf ("%sB")) << knob.currentValueText();
        EXPECT_TRUE (handler (knob).isIgnored()) << "the knob's frame is not announced on its own";
    }
}

// A host needs a begin and an end around a change to treat it as one edit. Setting the value
// through the handler must send exactly one pair, just as one drag of the knob would.
TEST_F (EditorAccessibility, SettingAKnobThroughItsValueIsOneGesture)
{
    struct Counter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begun; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ended; }
        int begun = 0, ended = 0;
    } gestures;
    processor.addListener (&gestures);
    auto& value = *handler (editor->getKnob ("drive")->slider).getValueInterface();
    value.setValue (64.0);
    EXPECT_NEAR (parameter ("drive").convertFrom0to1 (parameter ("drive").getValue()), 64.0f, 1e-3f);
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);
    // The listener is a local object, so it is removed before it goes out of scope while the
    // processor lives on.
    processor.removeListener (&gestures);
}

struct Named
{
    const char* title;
    Role role;
};

TEST_F (EditorAccessibility, ButtonsAndBoxesAreNamedForWhatTheyDo)
{
    const std::vector<std::pair<juce::Component*, Named>> expected {
        { &presetChild ("prev"), { "Previous preset", Role::button } },
        { &presetChild ("next"), { "Next preset", Role::button } },
        { &presetChild ("save"), { "Save preset", Role::button } },
        { &editor->getRandomBar().getUndoButton(), { "Undo", Role::button } },
        { &editor->getRandomBar().getRedoButton(), { "Redo", Role::button } },
        { &editor->getRandomBar().getRandomButton(), { "Random", Role::button } },
        { &editor->getRandomBar().getRateBox(), { "Vary rate", Role::comboBox } },
        { &editor->getProfileBox(), { "Profile", Role::comboBox } },
        { &editor->getRunButton(), { "Run", Role::button } },
    };
    for (const auto& [component, named] : expected)
    {
        SCOPED_TRACE (named.title);
        auto& h = handler (*component);
        EXPECT_EQ (h.getTitle(), named.title);
        EXPECT_EQ (h.getRole(), named.role);
        // Only buttons have to offer a press action; the combo boxes are checked by title and
        // role.
        if (named.role == Role::button)
        {
            EXPECT_TRUE (h.getActions().contains (juce::AccessibilityActionType::press));
        }
    }
    EXPECT_EQ (handler (editor->getProfileBox()).getValueInterface()->getCurrentValueAsString(),
               editor->getProfileBox().getText());
    // Run is a toggle, so its state must be reported as something that can be on or off, not just
    // as a button to press.
    EXPECT_TRUE (handler (editor->getRunButton()).getCurrentState().isCheckable());

    juce::StringArray dice;
    // Collects the titles of all section dice, so a failed check below can print what was found.
    for (auto& [cell, button] : editor->getSectionDice().getButtons())
        dice.add (handler (*button).getTitle());
    EXPECT_TRUE (dice.contains ("Randomize Tape")) << dice.joinIntoString (", ");
    EXPECT_TRUE (dice.contains ("Randomize Profile")) << dice.joinIntoString (", ");
}

TEST_F (EditorAccessibility, PressingThroughTheHandlerActsLikeAClick)
{
    processor.setCurrentProgram (1);
    // Dispatched twice: first so the editor has caught up with program 1, then because a JUCE
    // button handles a press made through its handler in a later message. Without the second call
    // the program would still be 1.
    dispatchPending();
    handler (presetChild ("next")).getActions().invoke (juce::AccessibilityActionType::press);
    dispatchPending();
    EXPECT_EQ (processor.getCurrentProgram(), 2);
}

TEST_F (EditorAccessibility, TheDisplaysAreImagesWhoseValueIsTheReading)
{
    auto& trace = handler (editor->getTrace());
    auto& gauge = handler (editor->getGauge());
    EXPECT_EQ (trace.getRole(), Role::image);
    EXPECT_EQ (trace.getTitle(), "Pitch trace");
    EXPECT_EQ (gauge.getTitle(), "Motor speed");
    // Read before any audio has been played, when the trace has nothing to report.
    EXPECT_EQ (trace.getValueInterface()->getCurrentValueAsString(), "no signal");

    spoolwane_ui_test::TapePlayer player (spoolwane);
    // Both displays are handed to the player along with the audio, and the handlers fetched above
    // are asked again afterwards. The same handler must give the new reading.
    player.play (0.5, { &editor->getTrace(), &editor->getGauge() });
    EXPECT_TRUE (trace.getValueInterface()->getCurrentValueAsString().endsWith (" cents"));
    EXPECT_EQ (gauge.getValueInterface()->getCurrentValueAsString(), "100 % of nominal speed");
    // The reading is output only, so assistive tools must not offer to change it.
    EXPECT_TRUE (trace.getValueInterface()->isReadOnly());
}

// A screen reader moves through the controls in the order Tab does.
TEST_F (EditorAccessibility, ReadingOrderFollowsTheSections)
{
    auto traverser = editor->createFocusTraverser();
    ASSERT_NE (traverser, nullptr);
    const auto all = traverser->getAllComponents (editor.get());
    std::vector<juce::Component*> knobs;
    // The outer loop runs over the focus order, so the sliders are collected in the order they are
    // visited and not in the order of the id list.
    for (auto* c : all)
        for (const auto* id : kKnobIds)
            if (c == &editor->getKnob (id)->slider)
                knobs.push_back (c);
    // Must hold before the loop below, which uses one index for both lists.
    ASSERT_EQ (knobs.size(), std::size (kKnobIds));
    for (size_t i = 0; i < knobs.size(); ++i)
        EXPECT_EQ (knobs[i], &editor->getKnob (kKnobIds[i])->slider) << "position " << i << ": " << kKnobIds[i];

    // Gives a component's position in the focus order. One that is absent gets the position past
    // the end, so it can never pass as the earlier of a pair.
    const auto at = [&all] (juce::Component* c) { return std::find (all.begin(), all.end(), c) - all.begin(); };
    EXPECT_LT (at (&editor->getTrace()), at (&editor->getKnob ("wow")->slider));
    EXPECT_LT (at (&editor->getRunButton()), at (&editor->getProfileBox()));
    EXPECT_LT (at (&editor->getProfileBox()), at (&editor->getKnob ("noise")->slider));
}
} // namespace
