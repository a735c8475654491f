#include "Parameters.h"

#include "../halden/ParameterBuilders.h"
#include "engine/MachineProfiles.h"

namespace spoolwane
{

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::StringArray profileNames;
    for (const auto& profile : kMachineProfiles)
        profileNames.add (profile.name);

    // Percent knobs pass no centre: -1 lies outside 0..100, so they stay linear.
    constexpr float noCentre = -1.0f;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    halden::addFloat (layout, "wow", "Wow", 0.0f, 100.0f, 15.0f, "%", noCentre);
    halden::addFloat (layout, "flutter", "Flutter", 0.0f, 100.0f, 10.0f, "%", noCentre);
    halden::addFloat (layout, "dropout", "Dropout", 0.0f, 100.0f, 0.0f, "%", noCentre);
    halden::addFloat (layout, "drive", "Drive", 0.0f, 100.0f, 30.0f, "%", noCentre);
    halden::addChoice (layout, "profile", "Profile", profileNames, 0);
    halden::addFloat (layout, "width", "Width", 0.0f, 100.0f, 100.0f, "%", noCentre);
    halden::addFloat (layout, "noise", "Noise", 0.0f, 100.0f, 15.0f, "%", noCentre);
    halden::addBool (layout, "running", "Start/Stop", true);
    halden::addFloat (layout, "time", "Time", 0.5f, 5.0f, 1.5f, "s", 1.75f);
    halden::addFloat (layout, "bias", "Bias", 0.0f, 100.0f, 15.0f, "%", noCentre);
    halden::addFloat (layout, "crush", "Crush", 0.0f, 100.0f, 0.0f, "%", noCentre);
    halden::addFloat (layout, "mix", "Mix", 0.0f, 100.0f, 100.0f, "%", noCentre);
    // The default centre argument (-1) is inside this range: -1 dB sits at mid travel.
    halden::addFloat (layout, "output", "Output", -24.0f, 12.0f, 0.0f, "dB");
    return layout;
}

} // namespace spoolwane
