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

    /** Our menu: "Reset to default", and "Clear random range" when `clearRange` is set. */
    static juce::PopupMenu build (bool canClearRange);

    /** Shows the host's menu for `parameter`, or ours at `control`. `clearRange`
        may be empty (the control has no random range). */
    static void show (juce::Component& control, juce::RangedAudioParameter& parameter, std::function<void()> reset,
                      std::function<void()> clearRange);

    /** Sets `parameter` to its default in one gesture. */
    static void resetParameter (juce::RangedAudioParameter& parameter);
};
} // namespace halden
