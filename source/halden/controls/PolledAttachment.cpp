/*
 * Carries values both ways between a parameter and one control. Towards the control, poll()
 * compares the parameter with `shownValue` and calls show() when they differ. Towards the
 * parameter, the control's callbacks send the value to the host, inside a gesture, and store what
 * the parameter then holds. `ignoreCallbacks` keeps the first path from setting off the second.
 */
#include "halden/controls/PolledAttachment.h"

namespace halden
{
namespace
{
// The slider's range works through the parameter's own mapping, skew and
// snapping included, so the slider and the parameter agree on every position.
juce::NormalisableRange<double> sliderRangeOf (const juce::RangedAudioParameter& parameter)
{
    auto range = parameter.getNormalisableRange();
    // Each of the three functions below holds its own copy of the range, and writes into it the
    // ends the slider passes before converting.
    auto withEnds = [range] (double start, double end) mutable -> juce::NormalisableRange<float>&
    {
        range.start = (float) start;
        range.end = (float) end;
        return range;
    };

    juce::NormalisableRange<double> result {
        (double) range.start, (double) range.end,
        [withEnds] (double start, double end, double normalised) mutable
        { return (double) withEnds (start, end).convertFrom0to1 ((float) normalised); },
        [withEnds] (double start, double end, double mapped) mutable
        { return (double) withEnds (start, end).convertTo0to1 ((float) mapped); },
        [withEnds] (double start, double end, double mapped) mutable
        { return (double) withEnds (start, end).snapToLegalValue ((float) mapped); }
    };
    // The constructor taking functions does not set the interval or skew, so they are copied
    // across.
    result.interval = range.interval;
    result.skew = range.skew;
    result.symmetricSkew = range.symmetricSkew;
    return result;
}
} // namespace

PolledAttachment::PolledAttachment (juce::RangedAudioParameter& p, juce::Slider& s) : parameter (p), slider (&s)
{
    // These capture the parameter and not the attachment, because the slider keeps them after the
    // attachment has gone.
    s.valueFromTextFunction = [&p] (const juce::String& text) { return (double) p.convertFrom0to1 (p.getValueForText (text)); };
    s.textFromValueFunction = [&p] (double value) { return p.getText (p.convertTo0to1 ((float) value), 0); };
    s.setDoubleClickReturnValue (true, p.convertFrom0to1 (p.getDefaultValue()));
    // Must come before show(), or the slider would limit the value to its previous range.
    s.setNormalisableRange (sliderRangeOf (p));

    show (parameter.getValue());
    // setValue stays silent if the slider already holds the value; this call makes sure its own
    // hook runs for the new binding.
    s.valueChanged();
    s.addListener (this);
    attachToPoller();
}

PolledAttachment::PolledAttachment (juce::RangedAudioParameter& p, juce::Button& b) : parameter (p), button (&b)
{
    show (parameter.getValue());
    b.addListener (this);
    attachToPoller();
}

PolledAttachment::PolledAttachment (juce::RangedAudioParameter& p, juce::ComboBox& c) : parameter (p), comboBox (&c)
{
    // The box must already hold its items, as show() turns the value into an index by their count.
    show (parameter.getValue());
    c.addListener (this);
    attachToPoller();
}

PolledAttachment::~PolledAttachment()
{
    // Leaves the poller first, so no round can reach an attachment that is being taken apart.
    poller->remove (*this);
    if (slider != nullptr)
        slider->removeListener (this);
    if (button != nullptr)
        button->removeListener (this);
    if (comboBox != nullptr)
        comboBox->removeListener (this);
}

void PolledAttachment::attachToPoller() { poller->add (*this); }

void PolledAttachment::poll()
{
    const auto value = parameter.getValue();
    if (value != shownValue)
        show (value);
}

void PolledAttachment::show (float normalisedValue)
{
    // Stores the value passed in rather than reading the parameter again, so a change made
    // meanwhile by another thread is found in the next round.
    shownValue = normalisedValue;
    // Notifications below are synchronous so they arrive while this flag is up. Later ones would
    // be written back to the parameter as if the user had made them.
    const juce::ScopedValueSetter<bool> quiet (ignoreCallbacks, true);
    if (slider != nullptr)
    {
        slider->setValue (parameter.convertFrom0to1 (normalisedValue), juce::sendNotificationSync);
    }
    else if (button != nullptr)
    {
        button->setToggleState (parameter.convertFrom0to1 (normalisedValue) >= 0.5f, juce::sendNotificationSync);
    }
    else if (comboBox != nullptr)
    {
        // With five items, 0.5 times 4 selects index 2.
        const auto index = juce::roundToInt (normalisedValue * (float) (comboBox->getNumItems() - 1));
        if (index != comboBox->getSelectedItemIndex())
            comboBox->setSelectedItemIndex (index, juce::sendNotificationSync);
    }
}

void PolledAttachment::setValueAsCompleteGesture (float denormalisedValue)
{
    const auto value = parameter.convertTo0to1 (denormalisedValue);
    if (parameter.getValue() != value)
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (value);
        parameter.endChangeGesture();
    }
    // Read back because the parameter may have snapped the value; otherwise the next poll could
    // take that for an outside change.
    shownValue = parameter.getValue();
}

void PolledAttachment::setValueAsPartOfGesture (float denormalisedValue)
{
    const auto value = parameter.convertTo0to1 (denormalisedValue);
    // Opens no gesture of its own: the drag callbacks below begin and end it around these calls.
    if (parameter.getValue() != value)
        parameter.setValueNotifyingHost (value);
    shownValue = parameter.getValue();
}

void PolledAttachment::sliderValueChanged (juce::Slider*)
{
    if (! ignoreCallbacks)
        setValueAsPartOfGesture ((float) slider->getValue());
}

void PolledAttachment::sliderDragStarted (juce::Slider*) { parameter.beginChangeGesture(); }

void PolledAttachment::sliderDragEnded (juce::Slider*) { parameter.endChangeGesture(); }

void PolledAttachment::buttonClicked (juce::Button*)
{
    if (! ignoreCallbacks)
        setValueAsCompleteGesture (button->getToggleState() ? 1.0f : 0.0f);
}

void PolledAttachment::comboBoxChanged (juce::ComboBox*)
{
    if (ignoreCallbacks)
        return;
    const auto items = comboBox->getNumItems();
    // The inverse of show(): index 2 of five items gives 0.5. A single item gives 0 and avoids
    // dividing by zero.
    const auto normalised = items > 1 ? (float) comboBox->getSelectedItemIndex() / (float) (items - 1) : 0.0f;
    setValueAsCompleteGesture (parameter.convertFrom0to1 (normalised));
}
} // namespace halden
