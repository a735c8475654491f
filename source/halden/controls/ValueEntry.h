#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace halden
{
/** The text field a knob opens over its value pill for a typed value. Return
    offers the text to `take`: taken, the field closes; refused, it shakes and
    closes with the old value standing. Escape closes it. A click anywhere
    else, or Tab to another control, closes it too, taking the text if it
    reads as a value (never shaking). The keyboard leaving the window (for the
    host, another program, or a focus event racing a click) leaves it open:
    clicking the field takes the keyboard back. */
class ValueEntry : public juce::TextEditor, private juce::Timer
{
public:
    /** `take` says whether the text was a value and was set; `close` must
        remove the field later (not from inside the call). */
    ValueEntry (const juce::String& text, float scale, std::function<bool (const juce::String&)> take,
                std::function<void()> close);
    ~ValueEntry() override;

    /** Shows it at `area` (the parent's pill), its text selected and the keyboard taken. */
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

    std::function<bool (const juce::String&)> take;
    std::function<void()> close;
    ClickElsewhere clickElsewhere { *this };
    juce::Rectangle<int> home;
    float scale = 1.0f;
    int shakeFrame = -1;
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE (ValueEntry)
};
} // namespace halden
