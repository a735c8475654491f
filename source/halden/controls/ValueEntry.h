#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace halden
{
/** The text field a control opens for a typed value. Return offers the text
    to `take`: taken, the field closes; refused, it shakes and closes with the
    old value standing. Escape closes it. A click anywhere else, or Tab to
    another control, closes it too, taking the text if it reads as a value
    (never shaking). While it is open it keeps the keyboard inside its window:
    a host or window manager that hands the window's focus around (Ardour
    does, around every click) must not leave the field open but deaf. */
class ValueEntry : public juce::TextEditor, private juce::Timer, private juce::FocusChangeListener
{
public:
    /** `take` says whether the text was a value and was set; `close` must
        remove the field later (not from inside the call). */
    ValueEntry (const juce::String& text, float scale, std::function<bool (const juce::String&)> take,
                std::function<void()> close);
    ~ValueEntry() override;

    /** Shows it at `area` of its parent, its text selected and the keyboard taken. */
    void open (juce::Rectangle<int> area);

    bool isShaking() const noexcept { return shakeFrame >= 0; }

    /** A pill like the one it covers, edged in the accent while it is open. */
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    /** Watches every press on the desktop: one outside the field ends the edit. */
    struct ClickElsewhere : juce::MouseListener
    {
        explicit ClickElsewhere (ValueEntry& e) : entry (e) {}
        void mouseDown (const juce::MouseEvent&) override;
        ValueEntry& entry;
    };

    void finish (bool shakeIfRefused);
    void timerCallback() override;
    void globalFocusChanged (juce::Component* focused) override;

    std::function<bool (const juce::String&)> take;
    std::function<void()> close;
    ClickElsewhere clickElsewhere { *this };
    juce::Rectangle<int> home;
    float scale = 1.0f;
    int shakeFrame = -1;
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE (ValueEntry)
};

/** Where a control keeps the one field it may have open: opens it, removes it
    once it is done, and puts the keyboard back where it was. */
class ValueEntrySlot
{
public:
    ValueEntrySlot() = default;

    /** Opens a field on `parent` at `area`, filled with `text`. If `control`
        held the keyboard (Tab brought the user there) it gets it back
        afterwards; otherwise the editor does, as after any click. */
    void open (juce::Component& parent, juce::Component& control, juce::Rectangle<int> area, const juce::String& text,
               float scale, std::function<bool (const juce::String&)> take);

    ValueEntry* get() const noexcept { return entry.get(); }

    /** Called once the field has gone. */
    std::function<void()> onClose;

private:
    void remove();

    std::unique_ptr<ValueEntry> entry;
    juce::Component::SafePointer<juce::Component> keyboardHome;

    JUCE_DECLARE_NON_COPYABLE (ValueEntrySlot)
};
} // namespace halden
