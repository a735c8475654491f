#pragma once

#include "halden/controls/ParameterPoller.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace halden
{
/** Binds a parameter to a slider, a toggle button or a combo box, as JUCE's
    parameter attachments do, without listening to the parameter: the shared
    ParameterPoller asks for its value on the message thread and the control
    follows when it changed. The host sees what it sees from JUCE's
    attachments: a slider's drag (and a double-click reset or a typed value
    made inside a drag notification) is one gesture, a click or a pick one
    gesture each, all sent from the message thread. The control must outlive
    the attachment. */
class PolledAttachment : private juce::Slider::Listener,
                         private juce::Button::Listener,
                         private juce::ComboBox::Listener
{
public:
    PolledAttachment (juce::RangedAudioParameter& parameter, juce::Slider& slider);
    PolledAttachment (juce::RangedAudioParameter& parameter, juce::Button& button);
    PolledAttachment (juce::RangedAudioParameter& parameter, juce::ComboBox& comboBox);
    ~PolledAttachment() override;

    /** Shows the parameter's value if it changed since the control last
        showed or set it. Message thread only. */
    void poll();

private:
    void show (float normalisedValue);
    void setValueAsCompleteGesture (float denormalisedValue);
    void setValueAsPartOfGesture (float denormalisedValue);
    void attachToPoller();

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    juce::RangedAudioParameter& parameter;
    juce::Slider* const slider = nullptr;
    juce::Button* const button = nullptr;
    juce::ComboBox* const comboBox = nullptr;
    // The normalised value the control shows (or last sent); not the
    // parameter's own, which other threads may set at any time.
    float shownValue = 0.0f;
    bool ignoreCallbacks = false;
    juce::SharedResourcePointer<ParameterPoller> poller;

    JUCE_DECLARE_NON_COPYABLE (PolledAttachment)
};
} // namespace halden
