#pragma once

#include "spoolwane_ui/SpoolwaneEditor.h"

#include "../halden/controls/ControlsTestSupport.h"
#include "../support/X11Atoms.h"

// The editor in a window, driven as a user drives it: clicks and keys go in
// through the window's peer, exactly the path the X server's events take.
namespace spoolwane_ui_test
{
using halden_test::GestureCounter;
using spoolwane_ui::SpoolwaneEditor;

inline bool haveDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()
           && test_support::keepWindowManagerAtoms();
}

// Runs the message loop until `done` holds or two seconds pass.
template <typename Condition>
bool pumpUntil (Condition done)
{
    const auto end = juce::Time::getMillisecondCounter() + 2000;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
    }
    return true;
}

inline void pump (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    pumpUntil ([end] { return juce::Time::getMillisecondCounter() > end; });
}

class EditorInWindow : public halden_test::WithSpoolwane
{
protected:
    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "needs a display; CTest runs this under xvfb-run";
        editor = std::make_unique<SpoolwaneEditor> (dynamic_cast<spoolwane::Spoolwane&> (processor));
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        host.reset();
    }

    void show (void* parentWindow = nullptr)
    {
        editor->addToDesktop (0, parentWindow);
        editor->setTopLeftPosition (0, 0);
        editor->setVisible (true);
        ASSERT_TRUE (pumpUntil ([this] { return editor->isShowing(); }));
        peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        // A window that is focused later would move the keyboard under the test's feet.
        if (parentWindow == nullptr)
        {
            ASSERT_TRUE (pumpUntil ([this] {
                peer->grabFocus();
                return peer->isFocused();
            }));
            // Focus events the server still holds for earlier windows (late on a
            // busy machine) arrive now, not mid-test: the window must keep the
            // focus for a while before the test starts.
            ASSERT_TRUE (keepsFocus()) << "the window keeps losing the keyboard";
        }
        else
        {
            pump (300);
        }
    }

    bool keepsFocus()
    {
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            bool held = true;
            for (int quiet = 0; quiet < 3 && held; ++quiet)
            {
                pump (100);
                held = peer->isFocused();
            }
            if (held)
                return true;
            peer->grabFocus();
        }
        return false;
    }

    void mouse (juce::Component& target, juce::ModifierKeys mods)
    {
        const auto at = editor->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    void click (juce::Component& target)
    {
        mouse (target, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        mouse (target, {});
        pump (50);
    }

    /** True when the editor used the key; false when it went on to the host. */
    bool press (int keyCode, juce::ModifierKeys mods = {})
    {
        const auto used = peer->handleKeyPress (juce::KeyPress (keyCode, mods, 0));
        pump (20);
        return used;
    }

    static juce::Component* focused() { return juce::Component::getCurrentlyFocusedComponent(); }

    std::unique_ptr<juce::Component> host;
    std::unique_ptr<SpoolwaneEditor> editor;
    juce::ComponentPeer* peer = nullptr;
};
} // namespace spoolwane_ui_test
