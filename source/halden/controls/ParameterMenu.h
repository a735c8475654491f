#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace halden
{
/** What a right-click on a parameter control offers. In a host that has a
    menu of its own for the parameter (VST3 hosts: automation, MIDI learn),
    that menu; elsewhere (the standalone app, LV2) a small one of ours. */
struct ParameterMenu
{
    static constexpr int kResetItem = 1;
    static constexpr int kClearRangeItem = 2;
    static constexpr int kTypeValueItem = 3;

    /** What our menu can do for a control; an empty action leaves its item out
        (reset aside, which every control offers). */
    struct Actions
    {
        std::function<void()> reset;
        std::function<void()> typeValue;  // knobs: the in-place text field
        std::function<void()> clearRange; // knobs with a random range
    };

    /** Our menu: "Reset to default", "Type a value…" and "Clear random range"
        where the control offers them. */
    static juce::PopupMenu build (bool canTypeValue, bool canClearRange);

    /** Shows the host's menu for `parameter`, or ours at `control`. */
    static void show (juce::Component& control, juce::RangedAudioParameter& parameter, Actions actions);

    /** Sets `parameter` to its default in one gesture. */
    static void resetParameter (juce::RangedAudioParameter& parameter);
};
} // namespace halden
