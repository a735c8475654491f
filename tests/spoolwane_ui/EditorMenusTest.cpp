/*
 * Right-clicks controls in a shown editor, finds the popup among the desktop's windows and picks
 * items by sending keys to it, then waits for the parameter or the text field to react. Menus
 * open, close and act through the message loop, so the steps wait with pumpUntil() or pump()
 * instead of checking at once. One test needs no window and compares the item texts of menus built
 * directly. The last one writes PNG files, and only when an environment variable names a folder.
 */
#include "EditorWindowFixture.h"
#include "halden/controls/ParameterMenu.h"
#include "pq/look/Snapshot.h"

// Right-clicks on the parameter controls, and pictures of the editor's
// menus and dialogs to look at.
namespace
{
using namespace spoolwane_ui_test;

class EditorMenus : public EditorInWindow
{
};

// JUCE keeps its menu window class private, so the window is recognised by its type name. Returns
// the first match, or nullptr when no menu is open; the pointer is good only while that menu stays
// open.
juce::Component* openMenuWindow()
{
    for (int k = 0; k < juce::Desktop::getInstance().getNumComponents(); ++k)
        if (auto* c = juce::Desktop::getInstance().getComponent (k); juce::String (typeid (*c).name()).contains ("MenuWindow"))
            return c;
    return nullptr;
}

juce::StringArray itemTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    // The iterator stays on the top level by default, so the items of a submenu would not be
    // listed.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().text);
    return texts;
}

TEST (ParameterMenuItems, ResetTypingForKnobsAndForKnobsThatVaryClearTheRange)
{
    // The ellipsis is three UTF-8 bytes, which have to go in through CharPointer_UTF8; the plain
    // constructor is meant for ASCII.
    const juce::String typeValue (juce::CharPointer_UTF8 ("Type a value\xe2\x80\xa6"));
    // Each flag adds its item after the ones already there, so the reset stays first and typing
    // second. The tests below count their Down keys on that order.
    EXPECT_EQ (itemTexts (halden::ParameterMenu::build (false, false)), juce::StringArray ("Reset to default"));
    EXPECT_EQ (itemTexts (halden::ParameterMenu::build (true, false)), juce::StringArray ("Reset to default", typeValue));
    EXPECT_EQ (itemTexts (halden::ParameterMenu::build (true, true)),
               juce::StringArray ("Reset to default", typeValue, "Clear random range"));
}

// Without a host menu (the standalone app, LV2, these tests) a right-click
// opens ours; its first item resets, and the click itself moves nothing.
TEST_F (EditorMenus, RightClickOpensTheParameterMenuAndItsResetWorks)
{
    show();
    struct Case
    {
        juce::Component* control;
        const char* id;
        float value;
    };
    for (const auto& c : { Case { &editor->getKnob ("drive")->slider, "drive", 0.9f },
                           Case { &editor->getRunButton(), "running", 0.0f },
                           Case { &editor->getProfileBox(), "profile", 1.0f } })
    {
        SCOPED_TRACE (c.id);
        auto& p = parameter (c.id);
        p.setValueNotifyingHost (c.value);
        dispatchPending();
        // If the value already equalled the default, the reset would have nothing to show. Fatal,
        // so that a changed default is noticed here.
        ASSERT_NE (p.getValue(), p.getDefaultValue());

        const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
        // A right-click is a press with the right button's flag, followed by a release with no
        // flags.
        mouse (*c.control, right);
        mouse (*c.control, {});
        ASSERT_TRUE (pumpUntil ([] { return openMenuWindow() != nullptr; })) << "no menu opened";
        EXPECT_EQ (p.getValue(), c.value) << "the right-click itself changed the value";

        // Chosen with the keyboard, as a menu allows: the first item, Return.
        auto* menuPeer = openMenuWindow()->getPeer();
        // The menu is a desktop window of its own, so the keys go to its peer and not to the
        // editor's.
        ASSERT_NE (menuPeer, nullptr);
        menuPeer->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
        menuPeer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        // The chosen item takes effect through the message loop after the menu closes, so the
        // value is waited for.
        EXPECT_TRUE (pumpUntil ([&p] { return p.getValue() == p.getDefaultValue(); }));
        // A menu left open would be found by openMenuWindow() in the next round, which would then
        // pass its check without a new one having opened.
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
    }
}

// A knob's menu offers the typed value: its second item opens the field.
TEST_F (EditorMenus, AKnobsMenuOpensTheTypedValueField)
{
    show();
    auto* knob = editor->getKnob ("wow");
    ASSERT_NE (knob, nullptr);
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    mouse (knob->slider, right);
    mouse (knob->slider, {});
    ASSERT_TRUE (pumpUntil ([] { return openMenuWindow() != nullptr; })) << "no menu opened";
    auto* menuPeer = openMenuWindow()->getPeer();
    ASSERT_NE (menuPeer, nullptr);
    // The first Down highlights the reset and the second the typed value, which Return then
    // chooses.
    menuPeer->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    menuPeer->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    menuPeer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    // Fatal, because the next wait dereferences the field. The focus can arrive later than the
    // field itself, hence two waits.
    ASSERT_TRUE (pumpUntil ([knob] { return knob->getValueEntry() != nullptr; }));
    EXPECT_TRUE (pumpUntil ([knob] { return knob->getValueEntry()->hasKeyboardFocus (false); }));
}

// With SPOOLWANE_EDITOR_PICTURES set: the editor at 60, 100 and 200 % with a
// knob holding the keyboard, its preset menu and its save dialog, to look at.
TEST_F (EditorMenus, WritesPicturesWhenAsked)
{
    // The default is empty, so an unset variable and an empty one both skip the test. Give an
    // absolute path, as juce::File expects one.
    const auto folder = juce::SystemStats::getEnvironmentVariable ("SPOOLWANE_EDITOR_PICTURES", {});
    if (folder.isEmpty())
        GTEST_SKIP() << "set SPOOLWANE_EDITOR_PICTURES to a folder";
    show();
    processor.setCurrentProgram (3);
    for (const auto scale : { 0.6f, 1.0f, 2.0f })
    {
        // At 0.6 this is 355 by 245 (355.2 and 244.8 rounded), and the file names start with
        // "hands-x60".
        editor->setSize (juce::roundToInt (592.0f * scale), juce::roundToInt (408.0f * scale));
        // Taken anew at each scale, because the field, menu and dialog of the round before may
        // have moved the focus.
        editor->getKnob ("flutter")->slider.grabKeyboardFocus();
        pump (100);
        const auto name = "hands-x" + juce::String (juce::roundToInt (scale * 100.0f));
        EXPECT_TRUE (pq::writePng (pq::renderSnapshot (*editor), juce::File (folder).getChildFile (name + ".png")));

        auto* output = editor->getKnob ("output");
        output->showValueEntry();
        pump (100);
        EXPECT_TRUE (pq::writePng (pq::renderSnapshot (*editor), juce::File (folder).getChildFile (name + "-typed.png")));
        // Escape closes the typed field, to keep it out of the pictures that follow.
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        pump (100);

        editor->getPresetBar().showMenu();
        pump (300);
        // The menu is not a child of the editor, so the editor's snapshot would not show it and it
        // gets a picture of its own.
        for (int k = 0; k < juce::Desktop::getInstance().getNumComponents(); ++k)
            if (auto* c = juce::Desktop::getInstance().getComponent (k); juce::String (typeid (*c).name()).contains ("MenuWindow"))
                pq::writePng (c->createComponentSnapshot (c->getLocalBounds()), juce::File (folder).getChildFile (name + "-menu.png"));
        juce::PopupMenu::dismissAllActiveMenus();
        pump (100);

        editor->getPresetBar().showSaveDialog();
        pump (300);
        if (auto* d = editor->getPresetBar().getOpenDialog())
        {
            pq::writePng (d->createComponentSnapshot (d->getLocalBounds()), juce::File (folder).getChildFile (name + "-save.png"));
            // Ends the dialog's modal state so that the next scale starts without it.
            d->exitModalState (0);
        }
        pump (100);
    }
}
} // namespace
