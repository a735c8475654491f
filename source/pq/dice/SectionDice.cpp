/*
 * Puts buttons into the dice cells of laid-out sections; a click hands the section's parameter IDs
 * to a callback or runs the override's own action. attach stores the host, the layout result and
 * the callbacks, and collect reads them to match controls in the component tree against a
 * section's cells. That search covers hidden controls when the buttons are made, but only visible
 * ones at the click. The controls must therefore carry their ID properties before attach runs.
 */
#include "pq/dice/SectionDice.h"

#include "pq/controls/IconPaths.h"
#include "pq/help/HelpTexts.h"
#include "pq/look/PropertyKeys.h"

namespace pq
{
namespace
{
// The single ID goes in before the list, and the order matters: collect takes the first ID as the
// cell name when a control names no cell.
juce::StringArray parameterIdsOf (const juce::Component& component)
{
    juce::StringArray ids;
    const auto& properties = component.getProperties();
    if (const auto* single = properties.getVarPointer (keys::parameterID))
        ids.add (single->toString());
    if (const auto* several = properties.getVarPointer (keys::parameterIDs))
        if (const auto* array = several->getArray())
            for (const auto& id : *array)
                ids.add (id.toString());
    return ids;
}

// The starting component is visited even if it is hidden itself; a hidden child is skipped
// together with its whole subtree.
template <typename Visit>
void walk (const juce::Component& component, bool onlyVisible, Visit&& visit)
{
    visit (component);
    for (auto* child : component.getChildren())
        if (! onlyVisible || child->isVisible())
            walk (*child, onlyVisible, visit);
}
} // namespace

SectionDice::~SectionDice()
{
    removeButtons();
}

void SectionDice::removeButtons()
{
    // The safe pointer is null once the host has been deleted, and then only the buttons are left
    // to free.
    if (auto* h = host.getComponent())
        for (auto& [cell, button] : buttons)
            h->removeChildComponent (button.get());
    buttons.clear();
}

void SectionDice::attach (juce::Component& newHost, const layout::Result& newResult, Filter newIsParameter,
                          Randomize newOnRandomize, Overrides overrides, const juce::String& tooltip)
{
    removeButtons();
    // Set before the loop, since collect already reads the host, the result and the filter there.
    host = &newHost;
    result = &newResult;
    isParameter = std::move (newIsParameter);
    onRandomize = std::move (newOnRandomize);

    for (const auto& section : result->sections)
    {
        if (section.diceCell.isEmpty())
            continue;

        const auto override = overrides.find (section.id);
        const bool overridden = override != overrides.end();
        // An overridden section gets its button even without parameters, as its action does not
        // need them.
        if (! overridden && collect (section.id, false).isEmpty())
            continue;

        auto button = std::make_unique<IconButton> (section.diceCell);
        button->icon = icons::dice;
        setHelp (*button, "Random " + section.title, overridden ? override->second.first : tooltip);
        button->setTitle ("Randomize " + section.title);

        if (overridden)
            button->onClick = override->second.second;
        else
            button->onClick = [this, id = section.id] {
                if (onRandomize == nullptr)
                    return;
                // Decided at the click: controls shown or hidden since count.
                if (const auto ids = collect (id, true); ! ids.isEmpty())
                    onRandomize (id, ids);
            };

        newHost.addAndMakeVisible (*button);
        buttons.emplace_back (section.diceCell, std::move (button));
    }
}

juce::StringArray SectionDice::collect (const juce::String& sectionId, bool onlyVisible) const
{
    juce::StringArray found;
    auto* root = host.getComponent();
    if (root == nullptr || result == nullptr)
        return found;

    // Several sections may share an ID; the last one describes it.
    const juce::StringArray* cells = nullptr;
    for (const auto& section : result->sections)
        if (section.id == sectionId)
            cells = &section.cells;
    if (cells == nullptr)
        return found;

    walk (*root, onlyVisible, [&] (const juce::Component& component) {
        const auto ids = parameterIdsOf (component);
        if (ids.isEmpty())
            return;
        const auto* cellProperty = component.getProperties().getVarPointer (keys::layoutCell);
        // A control with IDs "a" and "b" and no cell property counts as cell "a"; if the section
        // has that cell, both IDs are candidates.
        const auto cell = cellProperty != nullptr ? cellProperty->toString() : ids[0];
        if (! cells->contains (cell))
            return;
        for (const auto& id : ids)
            if (isParameter == nullptr || isParameter (id))
                found.addIfNotAlreadyThere (id);
    });
    return found;
}
} // namespace pq
