/*
 * Stores the binding in the component's own property set, dropping the old ID list so that it
 * cannot contradict the single ID.
 */
#include "pq/layout/Bind.h"

#include "pq/look/PropertyKeys.h"

namespace pq::layout
{
void bind (juce::Component& component, const juce::String& parameterID, const juce::String& cell)
{
    auto& properties = component.getProperties();
    properties.remove (keys::parameterIDs);
    properties.set (keys::parameterID, parameterID);
    properties.set (keys::layoutCell, cell.isNotEmpty() ? cell : parameterID);
}
} // namespace pq::layout
