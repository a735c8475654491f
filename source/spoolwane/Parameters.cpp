/*
 * Builds the host's parameter list from kParameterTable, adding one parameter per row in table
 * order.
 */
#include "Parameters.h"

#include "halden/ParameterBuilders.h"
#include "ParameterTable.h"

namespace spoolwane
{

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    // Names are added in profile order, so a choice index is also the index in kMachineProfiles.
    juce::StringArray profileNames;
    for (const auto& profile : kMachineProfiles)
        profileNames.add (profile.name);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& spec : kParameterTable)
    {
        switch (spec.kind)
        {
            case ParameterKind::continuous:
                halden::addFloat (layout, spec.id, spec.name, spec.min, spec.max, spec.defaultValue, spec.unit, spec.centre);
                break;
            case ParameterKind::choice:
                halden::addChoice (layout, spec.id, spec.name, profileNames, (int) spec.defaultValue);
                break;
            case ParameterKind::toggle:
                // The table stores toggles as 0 or 1, and the midpoint turns that float into a
                // bool.
                halden::addBool (layout, spec.id, spec.name, spec.defaultValue > 0.5f);
                break;
        }
    }
    return layout;
}

} // namespace spoolwane
