/*
 * Steers the keyboard focus of an editor by watching its keys, its mouse events and the desktop's
 * focus changes. handleKey() moves the focus on Tab and starts navigation; a press of the mouse
 * ends it, and park() brings the focus back to the editor and the host. The flags navigating,
 * clicked and buttonDown tell the callbacks whether a focus change should stand or be undone.
 */
#include "halden/editor/FocusPolicy.h"

#include "halden/editor/HostKeyboard.h"

#include <vector>

namespace halden
{
namespace
{
// Walks up the parents, so a component inside a text editor counts as the text field too.
bool isTextField (const juce::Component* c)
{
    for (; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<const juce::TextEditor*> (c) != nullptr)
            return true;
    return false;
}

void releaseClicksBelow (juce::Component& c)
{
    // Stops at a text field without touching it or its children, so a click can still start typing
    // there.
    if (dynamic_cast<juce::TextEditor*> (&c) != nullptr)
        return;
    c.setMouseClickGrabsKeyboardFocus (false);
    for (auto* child : c.getChildren())
        releaseClicksBelow (*child);
}
} // namespace

FocusPolicy::FocusPolicy (juce::Component& editorToGuard) : editor (editorToGuard)
{
    editor.setWantsKeyboardFocus (true);
    editor.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    editor.addMouseListener (this, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
    releaseClicks();
}

FocusPolicy::~FocusPolicy()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    editor.removeMouseListener (this);
}

void FocusPolicy::releaseClicks() { releaseClicksBelow (editor); }

bool FocusPolicy::isEditingText() const
{
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && editor.isParentOf (focused) && isTextField (focused);
}

bool FocusPolicy::handleKey (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Escape is used up just while navigating; otherwise it is passed on like any unused key.
    if (key == juce::KeyPress::escapeKey && navigating)
    {
        navigating = false;
        park();
        return true;
    }
    if (key.getKeyCode() != juce::KeyPress::tabKey || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    std::vector<juce::Component*> controls;
    if (auto traverser = editor.createKeyboardFocusTraverser())
        controls = traverser->getAllComponents (&editor);
    if (controls.empty())
        return false;

    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const auto count = (int) controls.size();
    // Stays -1 when the focus is on none of the controls, as when the editor itself holds it. Tab
    // then starts at the first control and Shift+Tab at the last.
    int index = -1;
    for (int i = 0; i < count; ++i)
        if (controls[(size_t) i] == focused || controls[(size_t) i]->isParentOf (focused))
            index = i;

    const bool backwards = mods.isShiftDown();
    int next = 0;
    if (index < 0)
        next = backwards ? count - 1 : 0;
    else
        next = ((backwards ? index - 1 : index + 1) + count) % count;

    // Both flags make globalFocusChanged() leave the newly focused control alone instead of
    // parking.
    navigating = true;
    clicked = false;
    controls[(size_t) next]->grabKeyboardFocus();
    return true;
}

// Leaves the focus alone if a component outside the editor has it. While a button is down the host
// does not get the keyboard yet; mouseUp() parks again for that.
void FocusPolicy::park()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != &editor && (focused == nullptr || editor.isParentOf (focused)) && editor.isShowing())
        editor.grabKeyboardFocus();
    if (! buttonDown)
        giveKeyboardBackToHost (editor);
}

void FocusPolicy::mouseDown (const juce::MouseEvent& e)
{
    buttonDown = true;
    clicked = true;
    navigating = false;
    if (! isTextField (e.originalComponent))
        park();
}

void FocusPolicy::mouseUp (const juce::MouseEvent& e)
{
    buttonDown = false;
    // An edit that the click opened, or a Tab pressed during it, keeps the focus.
    if (! isTextField (e.originalComponent) && ! isEditingText() && ! navigating)
        park();
}

void FocusPolicy::globalFocusChanged (juce::Component* focused)
{
    // A label whose edit ended, or a box whose menu closed, takes the focus
    // back after the mouse started it; it goes on to the editor and the host.
    // Focus given any other way (Tab, a screen reader) stays where it was put.
    if (! clicked || navigating || focused == nullptr || focused == &editor || ! editor.isParentOf (focused) || isTextField (focused))
        return;
    park();
}
} // namespace halden
