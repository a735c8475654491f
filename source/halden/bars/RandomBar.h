#pragma once

#include "halden/BaseProcessor.h"
#include "pq/controls/IconButton.h"
#include "pq/controls/NamedComboBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace halden
{
/** The header's randomize strip: undo and redo, "Random", how far Random may
    move each control, and the Vary rate. All the logic is the processor's;
    the bar calls it and mirrors its state. */
class RandomBar : public juce::Component, private juce::ChangeListener, private juce::Timer
{
public:
    /** The amount as text: double-click, or Return once Tab has reached it, edits it. */
    class AmountLabel : public juce::Label
    {
    public:
        bool keyPressed (const juce::KeyPress& key) override;
        void focusGained (FocusChangeType) override { repaint(); }
        void focusLost (FocusChangeType) override { repaint(); }
    };

    explicit RandomBar (BaseProcessor& processor);
    ~RandomBar() override;

    /** The layout-driven editors' arrangement: the amount as a label edited by
        double-click instead of a slider. Called once. */
    void useLayout();
    bool isLayoutMode() const noexcept { return layoutMode; }

    /** Re-reads undo/redo, the random amount and the Vary rate. */
    void refresh();

    void resized() override;

    // The parts, for the editor that shows or hides them and for tests.
    pq::IconButton& getUndoButton() noexcept { return undo; }
    pq::IconButton& getRedoButton() noexcept { return redo; }
    juce::TextButton& getRandomButton() noexcept { return random; }
    juce::Slider& getAmountSlider() noexcept { return amount; }
    juce::Label& getAmountLabel() noexcept { return amountLabel; }
    juce::ComboBox& getRateBox() noexcept { return rate; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;
    void rateChosen();
    void amountTyped();

    BaseProcessor& processor;
    pq::IconButton undo { "undo" }, redo { "redo" };
    juce::TextButton random { "Random" };
    juce::Slider amount;
    AmountLabel amountLabel;
    pq::NamedComboBox rate;
    bool layoutMode = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomBar)
};
} // namespace halden
