#include "halden/look/ThemedAlertWindow.h"

namespace halden
{
ThemedAlertWindow::ThemedAlertWindow (const juce::String& title, const juce::String& message,
                                      juce::MessageBoxIconType icon, juce::Component* associated)
    : juce::AlertWindow (title, message, icon, associated)
{
    if (associated != nullptr)
        if (const auto* editorLook = dynamic_cast<const halden::LookAndFeel*> (&associated->getLookAndFeel()))
        {
            look.uiScale = editorLook->uiScale;
            look.uiScaleSet = editorLook->uiScaleSet;
        }
    setLookAndFeel (&look);
}

ThemedAlertWindow::~ThemedAlertWindow()
{
    setLookAndFeel (nullptr);
}
} // namespace halden
