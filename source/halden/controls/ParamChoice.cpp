/*
 * Fills a combo box from a parameter, captions it with the parameter's name and binds the two,
 * then lays them out in one column.
 */
#include "halden/controls/ParamChoice.h"

#include "halden/controls/ControlHelp.h"
#include "pq/help/HelpTexts.h"
#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"

namespace halden
{
ParamChoice::ParamChoice (BaseProcessor& processor, const juce::String& parameterID)
{
    auto* parameter = processor.getValueTreeState().getParameter (parameterID);

    // Item IDs start at 1 because a ComboBox reads 0 as no selection. The list must be filled
    // before the attachment is made, which works out the selected index from the item count.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        combo.addItemList (choice->choices, 1);
    else if (parameter != nullptr)
        combo.addItemList (parameter->getAllValueStrings(), 1);
    combo.setJustificationType (juce::Justification::centred);

    if (parameter != nullptr)
    {
        caption.setText (parameter->getName (kMaxNameLength), juce::dontSendNotification);
        attachment = std::make_unique<PolledAttachment> (*parameter, combo);
    }
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, pq::colours::textMuted);

    pq::setHelp (*this, caption.getText(), pq::lookupHelp (kHelpProduct, parameterID));

    addAndMakeVisible (caption);
    addAndMakeVisible (combo);
}

void ParamChoice::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Small boxes keep a caption that can still be read.
    auto captionHeight = juce::jmin (h / 3, 20);
    if (captionHeight < 13)
        captionHeight = 12;

    caption.setFont (pq::uiFont (0.85f * (float) captionHeight));
    // A height of 60 gives a caption of 20 and a box of 32, placed at 24 in the remaining 40. At
    // height 10 the caption takes everything and the box gets none.
    const auto top = juce::jmin (h, captionHeight);
    caption.setBounds (0, 0, w, top);

    const auto rest = h - top;
    const auto comboHeight = juce::jmin ((int) (1.6f * (float) captionHeight), rest);
    combo.setBounds (0, top + (rest - comboHeight) / 2, w, comboHeight);
}
} // namespace halden
