#pragma once

#include "halden/BaseProcessor.h"
#include "halden/controls/PolledAttachment.h"
#include "halden/controls/ValueEntry.h"
#include "pq/knob/KnobMetrics.h"
#include "pq/knob/VarySlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace halden
{
using KnobMetrics = pq::KnobMetrics;

/** The control for a continuous parameter: a rotary bound to the parameter, a
    name that shows the value while the pointer is over it, and, for parameters
    that can Vary, Alt+drag editing of the random range. With `metrics` the
    knob lays itself out in its role's cell and paints its name and value pill
    itself; without, it stacks a label under the rotary. */
class Knob : public juce::Component, private juce::Slider::Listener, private juce::Timer
{
public:
    Knob (BaseProcessor& processor, const juce::String& parameterID, const juce::String& labelText);
    ~Knob() override;

    pq::VarySlider slider;
    juce::Label label;
    juce::String labelText;
    std::optional<KnobMetrics> metrics;
    bool wholeNumbers = false;

    /** Puts the knob into a size class (0 standard, 1 medium, 2 small): its
        cell metrics, the slider's role and a hidden label. */
    void setRole (pq::KnobRole role);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    /** On the value pill (or the name row of a knob without one): a typed value. */
    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** Return on the focused knob: a typed value. */
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    /** The knob's frame is left out; its rotary carries the title and value. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return createIgnoredAccessibilityHandler (*this);
    }

    /** What the value row shows now: the Vary text while the range is being
        edited (or Alt is held over a knob with a range), else the value text. */
    juce::String currentValueText();

    /** Opens the text field over the value pill, filled with the value. */
    void showValueEntry();
    /** The open text field, if any. */
    ValueEntry* getValueEntry() const noexcept { return valueEntry.get(); }
    /** Sets the value from text such as "40", "40 %", "-3 dB" or "2 s",
        clamped to the range, as one gesture and one undo step; false (and
        nothing changed) when the text is no value for this knob. */
    bool takeTypedValue (const juce::String& text);

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void timerCallback() override;

    void refreshLabel();
    juce::Rectangle<int> valueArea() const;
    bool showsVaryText() const;
    bool isPointerOver() const;

    BaseProcessor& processor;
    std::unique_ptr<PolledAttachment> attachment;
    ValueEntrySlot valueEntry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace halden
