#include "EditorWindowFixture.h"

#include <cmath>

// A value typed into the field a knob opens over its value pill: clicks and
// keys go in through the window's peer, as the X server's events do.
namespace
{
using namespace spoolwane_ui_test;

class EditorTypedValue : public EditorInWindow
{
protected:
    void mouseAt (juce::Component& target, juce::Point<int> local, juce::ModifierKeys mods, juce::int64 timeMs)
    {
        const auto at = editor->getLocalPoint (&target, local).toFloat();
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                timeMs);
    }

    /** Two quick clicks at `local`, stamped as the X server stamps them (a busy
        machine must not turn them into long presses). */
    void doubleClick (halden::Knob& knob, juce::Point<int> local)
    {
        const juce::ModifierKeys down (juce::ModifierKeys::leftButtonModifier);
        // Well clear of any click an earlier test made.
        const auto start = juce::Time::currentTimeMillis() + 1000;
        // The pointer arrives before it presses, as with a real mouse.
        mouseAt (knob, local, {}, start - 100);
        for (juce::int64 clickMs : { start, start + 120 })
        {
            mouseAt (knob, local, down, clickMs);
            mouseAt (knob, local, {}, clickMs + 40);
        }
        pump (30);
    }

    /** A double-click on the knob's value pill, below the rotary. */
    void doubleClickValue (halden::Knob& knob)
    {
        const juce::Point<int> pill (knob.getWidth() / 2, knob.slider.getBottom() + 10);
        ASSERT_FALSE (knob.slider.getBounds().contains (pill));
        doubleClick (knob, pill);
    }

    /** Keys reach a window only while it has the keyboard; on a busy server
        focus events for earlier windows may still take it away for a moment. */
    void windowHasTheKeyboard()
    {
        ASSERT_TRUE (pumpUntil ([this] {
            if (! peer->isFocused())
                peer->grabFocus();
            return peer->isFocused();
        }));
    }

    /** The field has the keyboard again, as after the user clicks into it. */
    void fieldHasTheKeyboard (halden::ValueEntry& entry)
    {
        windowHasTheKeyboard();
        if (! entry.hasKeyboardFocus (false))
            entry.grabKeyboardFocus();
        ASSERT_TRUE (entry.hasKeyboardFocus (false));
    }

    void type (halden::ValueEntry& entry, const juce::String& text)
    {
        fieldHasTheKeyboard (entry);
        // Clear what the field holds first, as a user selecting it all would.
        press (juce::KeyPress::backspaceKey);
        for (auto c : text)
            peer->handleKeyPress (juce::KeyPress (0, {}, c));
        pump (20);
        fieldHasTheKeyboard (entry);
    }

    double plainValue (const char* id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }
};

struct TypedCase
{
    const char* id;
    const char* typed;
    double expected; // NAN: the value stays as it was
};

class EditorTypedValues : public EditorTypedValue, public ::testing::WithParamInterface<TypedCase>
{
};

TEST_P (EditorTypedValues, ReturnSetsTheValueInOneGestureOrShakesBack)
{
    const auto& c = GetParam();
    show();
    auto* knob = editor->getKnob (c.id);
    ASSERT_NE (knob, nullptr);
    const auto before = plainValue (c.id);
    const auto shownBefore = knob->slider.getTextFromValue (knob->slider.getValue());

    doubleClickValue (*knob);
    auto* entry = knob->getValueEntry();
    ASSERT_NE (entry, nullptr) << "a double-click on the value opened no field";
    EXPECT_EQ (entry->getText(), shownBefore);
    EXPECT_EQ (entry->getHighlightedRegion().getLength(), shownBefore.length()) << "the value is not selected";
    EXPECT_TRUE (entry->hasKeyboardFocus (false) || ! peer->isFocused()) << "the field did not take the keyboard";
    EXPECT_NEAR (plainValue (c.id), before, 1e-6) << "the double-click itself moved the knob";

    GestureCounter gestures;
    processor.addListener (&gestures);
    type (*entry, c.typed);
    EXPECT_TRUE (press (juce::KeyPress::returnKey));

    if (std::isnan (c.expected))
    {
        EXPECT_TRUE (entry->isShaking()) << "a bad entry must show it was refused";
        EXPECT_NEAR (plainValue (c.id), before, 1e-6);
        EXPECT_EQ (gestures.begun, 0);
    }
    else
    {
        EXPECT_NEAR (plainValue (c.id), c.expected, 1e-4);
        EXPECT_EQ (gestures.begun, 1);
        EXPECT_EQ (gestures.ended, 1);
    }
    EXPECT_TRUE (pumpUntil ([knob] { return knob->getValueEntry() == nullptr; })) << "the field stayed open";
    processor.removeListener (&gestures);

    // The keyboard goes back where a click leaves it: not with a control.
    EXPECT_FALSE (knob->slider.hasKeyboardFocus (true));
    if (! std::isnan (c.expected))
    {
        ASSERT_TRUE (processor.canUndo());
        processor.undo();
        EXPECT_NEAR (plainValue (c.id), before, 1e-4) << "undo did not bring the old value back";
    }
}

INSTANTIATE_TEST_SUITE_P (Table, EditorTypedValues,
                          ::testing::Values (TypedCase { "wow", "40", 40.0 },
                                             TypedCase { "wow", " 40 % ", 40.0 },
                                             TypedCase { "output", "-3 dB", -3.0 },
                                             TypedCase { "time", "2 s", 2.0 },
                                             TypedCase { "time", "750ms", 0.75 },
                                             TypedCase { "wow", "150", 100.0 },
                                             TypedCase { "output", "-1e309", NAN },
                                             TypedCase { "drive", "abc", NAN },
                                             TypedCase { "output", "40 %", NAN },
                                             TypedCase { "wow", "", NAN }),
                          [] (const ::testing::TestParamInfo<TypedCase>& caseInfo) {
                              return std::string (caseInfo.param.id) + "_" + std::to_string (caseInfo.index);
                          });

TEST_F (EditorTypedValue, EscapeLeavesTheValueAndTheRotaryDoubleClickStillResets)
{
    show();
    auto* knob = editor->getKnob ("drive");
    ASSERT_NE (knob, nullptr);
    auto& drive = parameter ("drive");
    drive.setValueNotifyingHost (0.8f);

    doubleClickValue (*knob);
    ASSERT_NE (knob->getValueEntry(), nullptr);
    type (*knob->getValueEntry(), "12");
    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
    EXPECT_TRUE (pumpUntil ([knob] { return knob->getValueEntry() == nullptr; }));
    EXPECT_FLOAT_EQ (drive.getValue(), 0.8f);

    doubleClick (*knob, knob->slider.getBounds().getCentre());
    EXPECT_EQ (knob->getValueEntry(), nullptr) << "the rotary's double-click opened the field";
    EXPECT_FLOAT_EQ (drive.getValue(), drive.getDefaultValue());
}

// A click elsewhere ends the edit and keeps what was typed, if it is a value;
// Tab does too and moves on.
TEST_F (EditorTypedValue, AClickElsewhereOrTabKeepsTheTypedValue)
{
    show();
    auto* wow = editor->getKnob ("wow");
    auto* drive = editor->getKnob ("drive");
    ASSERT_NE (wow, nullptr);
    ASSERT_NE (drive, nullptr);

    doubleClickValue (*wow);
    ASSERT_NE (wow->getValueEntry(), nullptr);
    type (*wow->getValueEntry(), "33");
    click (drive->slider);
    EXPECT_TRUE (pumpUntil ([wow] { return wow->getValueEntry() == nullptr; })) << "a click elsewhere left the field open";
    EXPECT_NEAR (plainValue ("wow"), 33.0, 1e-4);

    doubleClickValue (*drive);
    ASSERT_NE (drive->getValueEntry(), nullptr);
    type (*drive->getValueEntry(), "44");
    EXPECT_TRUE (press (juce::KeyPress::tabKey));
    EXPECT_TRUE (pumpUntil ([drive] { return drive->getValueEntry() == nullptr; })) << "Tab left the field open";
    EXPECT_NEAR (plainValue ("drive"), 44.0, 1e-4);
    EXPECT_NE (focused(), nullptr);
    EXPECT_FALSE (drive->isParentOf (focused())) << "Tab stayed in the knob";
}

// Keyboard users open the field with Return on a knob Tab reached, and keep
// the knob afterwards.
TEST_F (EditorTypedValue, ReturnOnAFocusedKnobOpensTheFieldAndTheKnobKeepsTheKeyboard)
{
    show();
    auto* knob = editor->getKnob ("wow");
    ASSERT_NE (knob, nullptr);
    knob->slider.grabKeyboardFocus();
    ASSERT_TRUE (knob->slider.hasKeyboardFocus (false));

    EXPECT_TRUE (press (juce::KeyPress::returnKey));
    ASSERT_NE (knob->getValueEntry(), nullptr);
    type (*knob->getValueEntry(), "55");
    EXPECT_TRUE (press (juce::KeyPress::returnKey));
    EXPECT_TRUE (pumpUntil ([knob] { return knob->getValueEntry() == nullptr; }));
    EXPECT_NEAR (plainValue ("wow"), 55.0, 1e-4);
    EXPECT_TRUE (knob->slider.hasKeyboardFocus (false));
}
} // namespace
