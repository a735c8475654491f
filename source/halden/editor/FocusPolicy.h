#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halden
{
/** Who holds the keyboard in an editor. The mouse never takes it: a click or
    drag leaves it with the host, and a text field that took it for editing
    gives it back when the edit ends. Only Tab hands it to the controls, in
    their explicit focus order, and it stays with them until the next click.
    While nothing is chosen the editor itself holds it and passes every key
    on, so keys it does not use reach the host. */
class FocusPolicy : private juce::MouseListener, private juce::FocusChangeListener
{
public:
    /** `editor` must outlive the policy and becomes the keyboard focus container. */
    explicit FocusPolicy (juce::Component& editor);
    ~FocusPolicy() override;

    /** Stops every component under the editor, text fields aside, from taking
        the focus when clicked. Call again after adding controls. */
    void releaseClicks();

    /** Tab and Shift+Tab: moves to the next or previous control, wrapping at
        the ends; Escape hands the keyboard back; false for any other key. */
    bool handleKey (const juce::KeyPress& key);

    /** Whether the controls hold the keyboard because Tab gave it to them. */
    bool isKeyboardNavigating() const noexcept { return navigating; }

private:
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void globalFocusChanged (juce::Component* focused) override;

    /** The editor holds the keyboard again, and on an embedded window the host gets it back. */
    void park();
    bool isEditingText() const;

    juce::Component& editor;
    bool navigating = false;
    bool clicked = false; // the mouse, not the keyboard, was used last
    bool buttonDown = false;

    JUCE_DECLARE_NON_COPYABLE (FocusPolicy)
};
} // namespace halden
