/*
 * Puts the window's own look on once the base window exists, and takes it off before either of
 * them is destroyed.
 */
#include "halden/look/ThemedAlertWindow.h"

namespace halden
{
ThemedAlertWindow::ThemedAlertWindow (const juce::String& title, const juce::String& message,
                                      juce::MessageBoxIconType icon, juce::Component* associated)
    : juce::AlertWindow (title, message, icon, associated)
{
    setLookAndFeel (&look);
}

ThemedAlertWindow::~ThemedAlertWindow()
{
    setLookAndFeel (nullptr);
}
} // namespace halden
