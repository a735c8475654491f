/*
 * Ties a toggle button to a parameter: left clicks go to the base class, whose toggles the
 * attachment passes on, and right clicks open the parameter's menu.
 */
#include "halden/controls/ParamButton.h"

#include "halden/controls/ControlHelp.h"
#include "halden/controls/ParameterMenu.h"
#include "pq/help/HelpTexts.h"

namespace halden
{
ParamButton::ParamButton (BaseProcessor& processor, const juce::String& parameterID, const juce::String& labelText)
{
    parameter = processor.getValueTreeState().getParameter (parameterID);

    setButtonText (labelText.isNotEmpty() || parameter == nullptr ? labelText : parameter->getName (kMaxNameLength));
    setClickingTogglesState (true);
    // Reads the button's text back, so it must come after the label is set.
    pq::setHelp (*this, getButtonText(), pq::lookupHelp (kHelpProduct, parameterID));

    if (parameter != nullptr)
        attachment = std::make_unique<PolledAttachment> (*parameter, *this);
}

void ParamButton::mouseDown (const juce::MouseEvent& e)
{
    // Keeping right clicks from the base class, here and in mouseUp, stops them toggling the
    // parameter.
    if (! e.mods.isPopupMenu())
    {
        juce::TextButton::mouseDown (e);
        return;
    }
    if (parameter != nullptr)
        ParameterMenu::show (*this, *parameter, { [p = parameter] { ParameterMenu::resetParameter (*p); }, {}, {} });
}

void ParamButton::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        juce::TextButton::mouseUp (e);
}
} // namespace halden
