#pragma once

#include "halden/BaseProcessor.h"
#include "halden/controls/PolledAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace halden
{
/** A toggling text button bound to a bool parameter. Its look is the shared
    text-button look: a raised dark pill off, the warm face on. */
class ParamButton : public juce::TextButton
{
public:
    /** Named `labelText`, or the parameter's name when that is empty. A
        `parameterID` the processor does not have leaves an unbound toggle. */
    ParamButton (BaseProcessor& processor, const juce::String& parameterID, const juce::String& labelText);

    /** A right-click opens the parameter's menu instead of toggling. */
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    juce::RangedAudioParameter* parameter = nullptr;
    // Declared last: it refers to the button and must go first.
    std::unique_ptr<PolledAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamButton)
};
} // namespace halden
