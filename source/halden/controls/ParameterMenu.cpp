#include "halden/controls/ParameterMenu.h"

namespace halden
{
juce::PopupMenu ParameterMenu::build (bool canClearRange)
{
    juce::PopupMenu menu;
    menu.addItem (kResetItem, "Reset to default");
    if (canClearRange)
        menu.addItem (kClearRangeItem, "Clear random range");
    return menu;
}

void ParameterMenu::resetParameter (juce::RangedAudioParameter& parameter)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.getDefaultValue());
    parameter.endChangeGesture();
}

void ParameterMenu::show (juce::Component& control, juce::RangedAudioParameter& parameter, std::function<void()> reset,
                          std::function<void()> clearRange)
{
    if (auto* editor = control.findParentComponentOfClass<juce::AudioProcessorEditor>())
        if (auto* host = editor->getHostContext())
            if (auto hostMenu = host->getContextMenuForParameter (&parameter))
            {
                hostMenu->showNativeMenu (editor->getMouseXYRelative());
                return;
            }

    auto menu = build (clearRange != nullptr);
    menu.setLookAndFeel (&control.getLookAndFeel());
    juce::Component::SafePointer<juce::Component> alive (&control);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&control).withMousePosition(),
                        [alive, reset = std::move (reset), clearRange = std::move (clearRange)] (int result) {
                            if (alive == nullptr)
                                return;
                            if (result == kResetItem && reset)
                                reset();
                            else if (result == kClearRangeItem && clearRange)
                                clearRange();
                        });
}
} // namespace halden
