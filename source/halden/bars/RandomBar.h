#pragma once

#include "halden/BaseProcessor.h"
#include "halden/controls/ValueEntry.h"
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
    /** The amount as text: double-click, or Return once Tab has reached it,
        opens a field over it to type a new one. */
    class AmountLabel : public juce::Label
    {
    public:
        AmountLabel();
        std::function<void()> onEdit;
        bool keyPressed (const juce::KeyPress& key) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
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
    AmountLabel& getAmountLabel() noexcept { return amountLabel; }
    /** The field over the amount while one is open. */
    ValueEntry* getAmountEntry() const noexcept { return amountEntry.get(); }
    void showAmountEntry();
    /** "45", "45 %": sets the amount, clamped to 0–100 %; false for text that is no number. */
    bool takeTypedAmount (const juce::String& text);
    juce::ComboBox& getRateBox() noexcept { return rate; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;
    void rateChosen();

    BaseProcessor& processor;
    pq::IconButton undo { "undo" }, redo { "redo" };
    juce::TextButton random { "Random" };
    juce::Slider amount;
    AmountLabel amountLabel;
    ValueEntrySlot amountEntry;
    pq::NamedComboBox rate;
    bool layoutMode = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomBar)
};
} // namespace halden
