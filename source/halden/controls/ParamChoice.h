#pragma once

#include "halden/BaseProcessor.h"
#include "halden/controls/PolledAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace halden
{
/** A captioned combo box bound to a choice parameter: the parameter's name
    above, its choices below. */
class ParamChoice : public juce::Component
{
public:
    /** A `parameterID` the processor does not have leaves an empty, unbound box. */
    ParamChoice (BaseProcessor& processor, const juce::String& parameterID);

    /** Caption on top, at most a third of the height (between 12 and 20);
        the box, 1.6 captions high, centred in what is left. */
    void resized() override;

    juce::ComboBox combo;
    juce::Label caption;

private:
    // Declared after the children it refers to, so it is destroyed first.
    std::unique_ptr<PolledAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamChoice)
};
} // namespace halden
