/*
 * Puts the real editor in a window, sends it clicks and keys, and checks which component then
 * holds the keyboard. A false result from press() means that nothing in the editor used the key,
 * so a host could have it; a true result means that a control took it. Tests call show() before
 * touching a control, and the last one builds a host window first and passes its handle to show().
 * The expected Tab order is read from the live editor by readingOrder(), while the knob keys come
 * from a table that runs one test per row.
 */
#include "EditorWindowFixture.h"

#include <algorithm>
#include <vector>

// Keys and clicks: who holds the keyboard, Tab through the controls, keys on a
// focused knob, and the X focus handed back to a host's window.
namespace
{
using namespace spoolwane_ui_test;

// Adds nothing to the fixture; it gives these tests a suite name and is the base of
// EditorKnobKeys.
class EditorKeyboard : public EditorInWindow
{
};

TEST_F (EditorKeyboard, ClicksNeverLeaveTheKeyboardWithAControl)
{
    show();
    auto& profile = parameter ("profile");
    auto& wow = parameter ("wow");
    // Read before the first click, so the comparison at the end covers the mouse on the profile
    // box as well as the keys.
    const auto profileBefore = profile.getValue();

    // The profile box used by mouse, its menu closed, then a knob clicked.
    click (editor->getProfileBox());
    // An open popup menu is modal and would get in the way of the click on the knob, so it is
    // closed and the message loop is given time to finish closing it.
    juce::PopupMenu::dismissAllActiveMenus();
    pump (100);
    click (editor->getKnob ("wow")->slider);
    // Read after the click, so only the keys that follow are judged.
    const auto wowBefore = wow.getValue();

    // Two steps down and one up leave one net step, so away from the ends of the range a control
    // that took the arrows would not finish on its starting value.
    for (const auto key : { juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::upKey })
        EXPECT_FALSE (press (key)) << "an arrow after a click belongs to the host";
    EXPECT_FALSE (press (' ')) << "Space goes to the host";
    EXPECT_FALSE (press ('5'));
    EXPECT_FALSE (press (juce::KeyPress::returnKey));

    EXPECT_EQ (profile.getValue(), profileBefore);
    EXPECT_EQ (wow.getValue(), wowBefore);
    EXPECT_EQ (focused(), editor.get()) << "the editor holds the keyboard and passes it on";
    // Return opens the popup of a focused JUCE combo box, and that popup would be counted here as
    // a modal component.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0) << "Return opened no menu";
}

TEST_F (EditorKeyboard, ATextFieldGivesTheKeyboardBackWhenTheEditEnds)
{
    show();
    auto& random = editor->getRandomBar();
    random.showAmountEntry();
    // This pointer is used only until Return ends the edit; after that the test reads the focus
    // and the processor instead.
    auto* entry = random.getAmountEntry();
    ASSERT_NE (entry, nullptr);
    ASSERT_TRUE (entry->hasKeyboardFocus (false));

    // False means no change message is sent, so the new amount has to come from the Return below.
    entry->setText ("40", false);
    EXPECT_TRUE (press (juce::KeyPress::returnKey));
    // Back with the editor, or with nothing when the window has lost the X focus meanwhile.
    EXPECT_TRUE (pumpUntil ([this] { return focused() == editor.get() || focused() == nullptr; }))
        << "focus still on " << focused()->getName();
    // The field is in percent and the processor holds a fraction: "40" becomes 0.4.
    EXPECT_NEAR (processor.getRandomAmount(), 0.4f, 1e-6f);
    EXPECT_FALSE (press (juce::KeyPress::downKey));
}

// Every control Tab reaches, in reading order: the header's preset and random
// bars, then each section's dice before its controls.
std::vector<juce::Component*> readingOrder (SpoolwaneEditor& editor)
{
    // Call this with the editor on screen. The last step drops whatever isShowing() denies, so an
    // editor without a window would give an empty list.
    std::vector<juce::Component*> order;
    auto& presets = editor.getPresetBar();
    for (auto* child : presets.getChildren())
        order.push_back (child);
    // Children come in stacking order, which need not be the order on screen. Sorting by left edge
    // gives reading order as long as the bar is a single row.
    std::sort (order.begin(), order.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });

    auto& random = editor.getRandomBar();
    // The casts give the braced list one element type; with different pointer types it could not
    // be deduced.
    for (juce::Component* c : { static_cast<juce::Component*> (&random.getRateBox()), static_cast<juce::Component*> (&random.getUndoButton()),
                                static_cast<juce::Component*> (&random.getRedoButton()), static_cast<juce::Component*> (&random.getRandomButton()),
                                static_cast<juce::Component*> (&random.getAmountLabel()) })
        order.push_back (c);

    // A cell name with no button gives nullptr, which the loop below leaves out, so a missing dice
    // shortens the list instead of crashing here.
    const auto dice = [&editor] (const char* cell) -> juce::Component* {
        for (auto& [name, button] : editor.getSectionDice().getButtons())
            if (name == cell)
                return button.get();
        return nullptr;
    };
    // The result of getKnob() is dereferenced at once, so each id passed in must name an existing
    // knob.
    const auto knob = [&editor] (const char* id) -> juce::Component* { return &editor.getKnob (id)->slider; };

    for (auto* c : { dice ("tape$dice"), knob ("wow"), knob ("flutter"), knob ("dropout"), knob ("drive"),
                     dice ("motor$dice"), knob ("time"), static_cast<juce::Component*> (&editor.getRunButton()),
                     dice ("profile-section$dice"), static_cast<juce::Component*> (&editor.getProfileBox()),
                     knob ("noise"), knob ("width"), knob ("bias"), knob ("crush"), dice ("output-section$dice"),
                     knob ("mix"), knob ("output") })
        if (c != nullptr)
            order.push_back (c);
    // Disabled controls (undo with nothing to undo) are passed over.
    order.erase (std::remove_if (order.begin(), order.end(), [] (auto* c) { return ! c->isEnabled() || ! c->isShowing(); }),
                 order.end());
    return order;
}

// Accepts null because focused() can return it, and falls back to the type name so that a failure
// on an unnamed control still says something.
juce::String describe (const juce::Component* c)
{
    if (c == nullptr)
        return "nothing";
    return c->getName().isNotEmpty() ? c->getName() : juce::String (typeid (*c).name());
}

TEST_F (EditorKeyboard, TabWalksEveryControlInReadingOrderAndEachShowsItsFocus)
{
    show();
    click (*editor); // nothing chosen yet: the first Tab enters the editor
    // Taken once, before the first Tab. The walk relies on no control being enabled, disabled or
    // hidden along the way.
    const auto expected = readingOrder (*editor);
    // A nearly empty list would let the walk pass without proving anything, and front() and back()
    // below need at least one element.
    ASSERT_GE (expected.size(), 20u);

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE ("stop " + juce::String ((int) i) + ": " + describe (expected[i]));
        // Fatal, because after one missed or wrong stop every later comparison would be shifted as
        // well.
        ASSERT_TRUE (press (juce::KeyPress::tabKey));
        ASSERT_EQ (focused(), expected[i]) << "got " << describe (focused());

        // The indicator: the control looks different with the focus than without.
        auto& control = *expected[i];
        const auto withFocus = control.createComponentSnapshot (control.getLocalBounds());
        // Moving the focus to the editor gives the second picture the same control in the same
        // state, apart from the focus.
        editor->grabKeyboardFocus();
        const auto without = control.createComponentSnapshot (control.getLocalBounds());
        // Tab goes on from the component that has the focus, so it must be back on this control
        // before the next round.
        control.grabKeyboardFocus();
        bool differs = false;
        // Both pictures cover the same bounds, so one pair of loop limits serves for both. The
        // scan stops at the first differing pixel.
        for (int y = 0; y < withFocus.getHeight() && ! differs; ++y)
            for (int x = 0; x < withFocus.getWidth() && ! differs; ++x)
                differs = withFocus.getPixelAt (x, y) != without.getPixelAt (x, y);
        EXPECT_TRUE (differs) << "no visible focus indicator";
    }

    EXPECT_TRUE (press (juce::KeyPress::tabKey));
    EXPECT_EQ (focused(), expected.front()) << "Tab wraps around";
    // The last Tab wrapped to the first control, so going back from there must cross the same edge
    // to the last one.
    EXPECT_TRUE (press (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (focused(), expected.back()) << "Shift+Tab goes back";

    click (editor->getKnob ("mix")->slider);
    EXPECT_EQ (focused(), editor.get()) << "a click ends keyboard navigation";
}

struct KnobKey
{
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    int keyCode;
    // Raw juce::ModifierKeys flags, 0 for none; the test wraps them when it presses the key.
    int modifiers;
    float expected; // the knob's position after the key, from 0.5
};

class EditorKnobKeys : public EditorKeyboard, public ::testing::WithParamInterface<KnobKey>
{
};

TEST_P (EditorKnobKeys, MoveAFocusedKnobInOneGesture)
{
    show();
    auto& wow = parameter ("wow");
    // The middle of the range leaves room for the largest step, 0.1, both ways, so no result is
    // hidden by clamping.
    wow.setValueNotifyingHost (0.5f);
    // Handles whatever the change has posted, so the slider stands at 0.5 before the key moves it.
    dispatchPending();
    GestureCounter gestures;
    // Added after the set-up so that only the key's gestures are counted. It is removed at the end
    // because the counter lives on the stack and the processor outlives it.
    processor.addListener (&gestures);

    auto& slider = editor->getKnob ("wow")->slider;
    slider.grabKeyboardFocus();
    ASSERT_TRUE (slider.hasKeyboardFocus (false));
    EXPECT_TRUE (press (GetParam().keyCode, juce::ModifierKeys (GetParam().modifiers)));

    EXPECT_NEAR (wow.getValue(), GetParam().expected, 1e-5f);
    // One key press must be one complete gesture. With no end, a host would take the knob as still
    // held.
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);
    processor.removeListener (&gestures);
}

// From 0.5 an arrow moves 0.01, an arrow with Shift 0.001 and a page key 0.1, while Home and End
// go to the ends. The test's tolerance of 1e-5 is a hundredth of the smallest step, so a wrong
// step size cannot slip through.
INSTANTIATE_TEST_SUITE_P (Keys, EditorKnobKeys,
                          ::testing::Values (KnobKey { "Up", juce::KeyPress::upKey, 0, 0.51f },
                                             KnobKey { "Right", juce::KeyPress::rightKey, 0, 0.51f },
                                             KnobKey { "Down", juce::KeyPress::downKey, 0, 0.49f },
                                             KnobKey { "ShiftUp", juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0.501f },
                                             KnobKey { "ShiftLeft", juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0.499f },
                                             KnobKey { "PageUp", juce::KeyPress::pageUpKey, 0, 0.6f },
                                             KnobKey { "PageDown", juce::KeyPress::pageDownKey, 0, 0.4f },
                                             KnobKey { "Home", juce::KeyPress::homeKey, 0, 0.0f },
                                             KnobKey { "End", juce::KeyPress::endKey, 0, 1.0f }),
                          [] (const auto& test) { return std::string (test.param.name); });

TEST_F (EditorKeyboard, AFocusedKnobPassesOnTheKeysItDoesNotUse)
{
    show();
    auto& slider = editor->getKnob ("drive")->slider;
    slider.grabKeyboardFocus();
    const auto before = parameter ("drive").getValue();
    EXPECT_FALSE (press (' '));
    EXPECT_FALSE (press ('z', juce::ModifierKeys::ctrlModifier));
    // Plain Up moves a focused knob, as the table above shows; with Ctrl held the same key must be
    // passed on.
    EXPECT_FALSE (press (juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (parameter ("drive").getValue(), before);
}

// In a host the editor's window sits inside one of the host's; after a click
// the X server's keyboard focus must be the host's again.
TEST_F (EditorKeyboard, AClickHandsTheXKeyboardFocusBackToTheHostWindow)
{
    host = std::make_unique<juce::Component>();
    host->setSize (800, 600);
    host->addToDesktop (0);
    host->setVisible (true);
    ASSERT_TRUE (pumpUntil ([this] { return host->isShowing(); }));
    // JUCE gives the native handle as a pointer, whereas an X window id is an unsigned long, so it
    // goes through an integer of pointer size.
    const auto hostWindow = (unsigned long) (juce::pointer_sized_uint) host->getPeer()->getNativeHandle();
    show (host->getPeer()->getNativeHandle());
    const auto editorWindow = (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle();

    // The focus is first put on the editor's window and confirmed there. Otherwise the check below
    // could pass because the host had held it all along.
    ASSERT_TRUE (test_support::focusWindow (editorWindow));
    ASSERT_EQ (test_support::focusedWindow(), editorWindow);

    click (editor->getKnob ("wow")->slider);
    EXPECT_TRUE (pumpUntil ([&] { return test_support::focusedWindow() == hostWindow; }))
        << "focus on window " << test_support::focusedWindow() << ", host " << hostWindow;
    // The editor's window goes while its parent still exists; destroying an X window destroys the
    // windows inside it too.
    editor->removeFromDesktop();
}
} // namespace
