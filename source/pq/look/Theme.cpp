#include "pq/look/Theme.h"

#include "pq/look/PropertyKeys.h"

namespace pq
{
void markOnDark (juce::Component& component)
{
    component.getProperties().set (keys::onDark, true);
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

        if (r != component)
            if (const auto* darkTop = properties.getVarPointer (keys::darkTop))
                return static_cast<int> (*darkTop) + 1 >= dy + component->getHeight();

        dy += r->getY();
    }
    return false;
}

int readKnobRole (const juce::Component& component)
{
    return component.getProperties().getWithDefault (keys::knobRole, -1);
}

bool readIconPill (const juce::Component& component)
{
    return component.getProperties().getWithDefault (keys::iconPill, true);
}
} // namespace pq
