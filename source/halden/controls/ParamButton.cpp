#include "halden/controls/ParamButton.h"

#include "halden/controls/ControlHelp.h"
#include "pq/help/HelpTexts.h"

namespace halden
{
ParamButton::ParamButton (BaseProcessor& processor, const juce::String& parameterID, const juce::String& labelText)
{
    auto* parameter = processor.getValueTreeState().getParameter (parameterID);

    setButtonText (labelText.isNotEmpty() || parameter == nullptr ? labelText : parameter->getName (kMaxNameLength));
    setClickingTogglesState (true);
    pq::setHelp (*this, getButtonText(), pq::lookupHelp (kHelpProduct, parameterID));

    if (parameter != nullptr)
        attachment = std::make_unique<juce::ButtonParameterAttachment> (*parameter, *this);
}
} // namespace halden
