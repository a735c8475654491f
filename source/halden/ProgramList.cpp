/*
 * Holds the program list and writes a chosen program's values into the parameters. Applying a
 * program does not change which one is current; that is a separate call.
 */
#include "ProgramList.h"

#include "ParameterKind.h"

namespace halden
{

ProgramList::ProgramList (std::vector<FactoryPreset> factoryPresets)
{
    // Init names no values, so applying it resets every parameter. Factory preset i ends up at
    // index i + 1.
    programs.push_back ({ "Init", {} });
    for (auto& preset : factoryPresets)
        programs.push_back (std::move (preset));
}

juce::String ProgramList::getName (int index) const
{
    return contains (index) ? programs[(size_t) index].name : juce::String();
}

void ProgramList::apply (int index, const std::vector<juce::RangedAudioParameter*>& ranged, bool asGestures) const
{
    if (! contains (index))
        return;

    const auto& program = programs[(size_t) index];
    for (auto* parameter : ranged)
    {
        if (parameter == nullptr)
            continue;

        float normalised = parameter->getDefaultValue();
        for (const auto& [id, plainValue] : program.values)
        {
            if (id == parameter->getParameterID())
            {
                // Snapping first brings an out-of-range plain value inside the range. An id listed
                // twice takes its last value.
                const auto& range = parameter->getNormalisableRange();
                normalised = range.convertTo0to1 (range.snapToLegalValue (plainValue));
            }
        }

        if (asGestures)
            setWithGesture (*parameter, normalised);
        else
            parameter->setValueNotifyingHost (normalised);
    }
}

} // namespace halden
