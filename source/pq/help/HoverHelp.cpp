/*
 * Turns the component under the pointer into a name, a value and an explanation. The walk goes up
 * from that component towards the editor, taking the nearest declared help and noting the nearest
 * slider on the way. What is still empty is then filled from weaker sources in turn: the slider's
 * name, a button or combo box caption, and last the keyword table.
 */
#include "pq/help/HoverHelp.h"

#include "pq/help/HelpKeywords.h"
#include "pq/look/PropertyKeys.h"
#include "pq/text/DisplayCase.h"

namespace pq
{
namespace
{
bool isWithin (const juce::Component* component, const juce::Component* editor)
{
    // isParentOf() covers any depth but not the component itself, hence the separate comparison.
    return component == editor || editor->isParentOf (component);
}

// Help properties and tooltips are what a control says about itself; the
// first component on the way up that says anything ends the walk.
bool takeDeclaredHelp (juce::Component& component, HelpLine& line)
{
    const auto& properties = component.getProperties();
    // Having the name property is enough to end the walk, even if its text is empty; the keyword
    // search may fill that later.
    if (properties.contains (keys::helpName))
    {
        line.name = properties[keys::helpName].toString();
        line.text = properties[keys::helpText].toString();
        return true;
    }

    auto* client = dynamic_cast<juce::TooltipClient*> (&component);
    if (client == nullptr)
        return false;

    const auto tooltip = client->getTooltip();
    if (tooltip.isEmpty())
        return false;

    line.name = component.getName();
    if (line.name.isEmpty())
        if (auto* button = dynamic_cast<juce::Button*> (&component))
            line.name = button->getButtonText();

    line.text = tooltip;
    if (line.name.isEmpty())
    {
        // A bare tooltip is the best name there is.
        line.name = tooltip;
        line.text = {};
    }
    return true;
}

// Controls without any help still have a caption or a current choice.
void takeControlCaption (juce::Component* underPointer, const juce::Component* editor, HelpLine& line)
{
    for (auto* c = underPointer; c != nullptr && c != editor && line.name.isEmpty(); c = c->getParentComponent())
    {
        if (auto* button = dynamic_cast<juce::Button*> (c))
        {
            line.name = button->getButtonText();
            if (line.name.isEmpty())
                line.name = button->getName();
        }
        else if (auto* box = dynamic_cast<juce::ComboBox*> (c))
        {
            line.name = box->getName();
            if (line.name.isEmpty())
                line.name = "Choice";
            line.value = box->getText();
        }
    }
}
} // namespace

HelpLine describeHover (juce::Component* underPointer, const juce::Component* editor)
{
    HelpLine line;
    if (underPointer == nullptr || editor == nullptr || ! isWithin (underPointer, editor))
        return line;

    juce::Slider* slider = nullptr;
    for (auto* c = underPointer; c != nullptr && c != editor; c = c->getParentComponent())
    {
        // Looked for before the declared help, because the break below would otherwise skip a
        // slider that carries its own help and lose its value.
        if (slider == nullptr)
            slider = dynamic_cast<juce::Slider*> (c);
        if (takeDeclaredHelp (*c, line))
            break;
    }

    if (slider != nullptr)
    {
        if (line.name.isEmpty())
            line.name = slider->getName();
        // The slider's own formatting is used, so the value reads as it does on the control.
        line.value = slider->getTextFromValue (slider->getValue());
    }

    if (line.name.isEmpty())
        takeControlCaption (underPointer, editor, line);

    line.name = toDisplayCase (line.name);

    // Runs last because it needs the final name, and only fills a gap: declared text is kept.
    if (line.text.isEmpty() && line.name.isNotEmpty())
        line.text = helpFromKeywords (line.name);

    return line;
}
} // namespace pq
