#include "pq/layout/Result.h"

#include "pq/look/Colours.h"
#include "pq/look/PropertyKeys.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace pq::layout
{
namespace
{
// Edges are rounded rather than position and size, so neighbouring cells stay
// flush at every scale.
juce::Rectangle<int> scaled (juce::Rectangle<float> r, float scale)
{
    const auto edge = [scale] (float v) { return (int) std::nearbyint (v * scale); }; // ties to even
    const int x = edge (r.getX()), y = edge (r.getY());
    return { x, y, edge (r.getRight()) - x, edge (r.getBottom()) - y };
}

juce::Slider* sliderOf (juce::Component& component)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&component))
        return slider;
    for (auto* child : component.getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            return slider;
    return nullptr;
}
} // namespace

const Cell* Result::find (const juce::String& name) const
{
    for (const auto& cell : cells)
        if (cell.name == name)
            return &cell;
    return nullptr;
}

void Result::place (juce::Component& component, const juce::String& cell, float scale) const
{
    const auto* found = find (cell);
    auto bounds = found != nullptr ? scaled (found->bounds, scale) : juce::Rectangle<int>();

    for (const auto& c : cells)
    {
        if (c.name == cell && c.colour >= 0)
        {
            if (auto* slider = sliderOf (component))
                slider->getProperties().set (keys::arcColour, (int) columnColour (c.colour).getARGB());
            break;
        }
    }

    // Cells are in the editor's coordinates; a control inside a nested panel needs them in the panel's.
    if (auto* parent = component.getParentComponent())
        if (auto* editor = component.findParentComponentOfClass<juce::AudioProcessorEditor>())
            if (editor != parent)
                bounds = parent->getLocalArea (editor, bounds);

    component.setBounds (bounds);
}
} // namespace pq::layout
