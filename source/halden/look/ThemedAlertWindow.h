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
    editor's look (at the editor's scale), so it keeps the theme when the
    editor that opened it closes first, as a host may do at any time. */
class ThemedAlertWindow : private detail::OwnLook, public juce::AlertWindow
{
public:
    /** `associated` is the component it belongs to; its look-and-feel, when
        it is a halden::LookAndFeel, lends its scale. */
    ThemedAlertWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                       juce::Component* associated);
    ~ThemedAlertWindow() override;

    halden::LookAndFeel& getThemedLook() noexcept { return look; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemedAlertWindow)
};
} // namespace halden
