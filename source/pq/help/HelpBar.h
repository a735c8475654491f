#pragma once

#include "pq/help/HoverHelp.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace pq
{
/** The help line along the bottom of an editor: the name, value and
    explanation of whatever the pointer is over, or the product's one-line
    description when it is over nothing. It polls the pointer instead of
    listening to every control, and lets every click through. Its parent is
    the editor it describes. */
class HelpBar : public juce::Component,
                private juce::Timer
{
public:
    explicit HelpBar (const juce::String& idleText);
    ~HelpBar() override;

    /** Natural-to-live pixel factor; the editor sets it when it is resized. */
    void setScale (float newScale);
    float getScale() const noexcept { return scale; }

    /** Shows the help for `underPointer` (nullptr: nothing hovered). Returns
        true, and repaints, only when the line changed. */
    bool showHelpFor (juce::Component* underPointer);

    /** Shows the help for a pointer at `positionInEditor`, in the parent's
        coordinates; a position outside the parent hovers nothing. */
    bool showHelpAt (juce::Point<int> positionInEditor);

    const HelpLine& getLine() const noexcept { return line; }
    const juce::String& getIdleText() const noexcept { return idleText; }

    /** Whether `shown` fits on the line at the bar's current size, nothing elided. */
    bool showsWhole (const HelpLine& shown) const;

    void paint (juce::Graphics& g) override;

    static constexpr int pollIntervalMs = 50;

private:
    void timerCallback() override;
    /** Where the name, value and text go, right of the badge. */
    juce::Rectangle<float> textArea() const;
    juce::Font getBodyFont() const;

    const juce::String idleText;
    HelpLine line;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpBar)
};
} // namespace pq
