/*
 * Offers a parameter's right-click menu, preferring the one the host supplies. Otherwise it builds
 * a menu from the actions the control passed in and runs the chosen one once the menu closes.
 */
#include "halden/controls/ParameterMenu.h"

namespace halden
{
juce::PopupMenu ParameterMenu::build (bool canTypeValue, bool canClearRange)
{
    juce::PopupMenu menu;
    menu.addItem (kResetItem, "Reset to default");
    if (canTypeValue)
        menu.addItem (kTypeValueItem, juce::String (juce::CharPointer_UTF8 ("Type a value\xe2\x80\xa6")));
    if (canClearRange)
        menu.addItem (kClearRangeItem, "Clear random range");
    return menu;
}

void ParameterMenu::resetParameter (juce::RangedAudioParameter& parameter)
{
    // The begin and end calls let the host record the reset as one complete edit.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.getDefaultValue());
    parameter.endChangeGesture();
}

void ParameterMenu::show (juce::Component& control, juce::RangedAudioParameter& parameter, Actions actions)
{
    // Each step can come up empty: no editor above the control, no host context, or no menu for
    // this parameter. Each of these falls through to the menu below.
    if (auto* editor = control.findParentComponentOfClass<juce::AudioProcessorEditor>())
        if (auto* host = editor->getHostContext())
            if (auto hostMenu = host->getContextMenuForParameter (&parameter))
            {
                hostMenu->showNativeMenu (editor->getMouseXYRelative());
                return;
            }

    auto menu = build (actions.typeValue != nullptr, actions.clearRange != nullptr);
    menu.setLookAndFeel (&control.getLookAndFeel());
    // The menu is asynchronous, so the control may be deleted while it is open; its actions must
    // not run then.
    juce::Component::SafePointer<juce::Component> alive (&control);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&control).withMousePosition(),
                        [alive, actions = std::move (actions)] (int result) {
                            if (alive == nullptr)
                                return;
                            // Dismissing the menu gives 0, which selects an empty function, so
                            // nothing runs.
                            const auto& action = result == kResetItem       ? actions.reset
                                                 : result == kTypeValueItem ? actions.typeValue
                                                 : result == kClearRangeItem ? actions.clearRange
                                                                             : std::function<void()>();
                            if (action)
                                action();
                        });
}
} // namespace halden
