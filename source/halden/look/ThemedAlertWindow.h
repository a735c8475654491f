#pragma once

#include "halden/look/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace halden
{
namespace detail
{
// Built before the window and destroyed after it, so the window never paints
// with a look that is gone.
struct OwnLook
{
    halden::LookAndFeel look;
};
} // namespace detail

/** An alert window in the editor's theme. It carries its own copy of the
    editor's look, so it keeps the theme when the editor that opened it closes
    first, as a host may do at any time. It stays at its 100 % size: JUCE lays
    an alert window's fields out at fixed heights, so only its buttons could
    grow with the editor, which looked uneven. */
class ThemedAlertWindow : private detail::OwnLook, public juce::AlertWindow
{
public:
    /** `associated` is the component it belongs to (the window centres on it). */
    ThemedAlertWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                       juce::Component* associated);
    ~ThemedAlertWindow() override;

    halden::LookAndFeel& getThemedLook() noexcept { return look; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemedAlertWindow)
};
} // namespace halden
