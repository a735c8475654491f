/*
 * Reads and writes the facts that components carry in their properties, with a fallback for each
 * missing key.
 */
#include "pq/look/Theme.h"

#include "pq/look/PropertyKeys.h"

namespace pq
{
void markOnDark (juce::Component& component)
{
    component.getProperties().set (keys::onDark, true);
    // Changing a property does not repaint by itself.
    component.repaint();
}

bool isOnDark (const juce::Component* component)
{
    if (component == nullptr)
        return false;

    // dy is the current ancestor's view of the component's top edge.
    int dy = 0;
    for (auto* r = component; r != nullptr; r = r->getParentComponent())
    {
        const auto& properties = r->getProperties();
        if (const auto* onDark = properties.getVarPointer (keys::onDark))
            return static_cast<bool> (*onDark);

        // A component's own band is skipped; the first ancestor with one decides, even if the
        // answer is no. At y = 4 in a panel at y = 10, a component 20 high ends at 34, inside a
        // band of 40.
        if (r != component)
            if (const auto* darkTop = properties.getVarPointer (keys::darkTop))
                return static_cast<int> (*darkTop) + 1 >= dy + component->getHeight();

        dy += r->getY();
    }
    return false;
}

std::optional<KnobRole> readKnobRole (const juce::Component& component)
{
    // Comparing with each role keeps an unknown number from being cast to KnobRole.
    const int stored = component.getProperties().getWithDefault (keys::knobRole, -1);
    for (const auto role : { KnobRole::standard, KnobRole::medium, KnobRole::small })
        if (stored == (int) role)
            return role;
    return std::nullopt;
}

bool readIconPill (const juce::Component& component)
{
    return component.getProperties().getWithDefault (keys::iconPill, true);
}
} // namespace pq
