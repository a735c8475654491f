#include "AnimatedTree.h"

namespace spoolwane::snapshot
{

namespace
{
void collect (juce::Component& component, std::vector<pq::AnimatedComponent*>& found)
{
    if (auto* animated = dynamic_cast<pq::AnimatedComponent*> (&component))
        found.push_back (animated);
    for (auto* child : component.getChildren())
        collect (*child, found);
}
} // namespace

std::vector<pq::AnimatedComponent*> findAnimatedComponents (juce::Component& root)
{
    std::vector<pq::AnimatedComponent*> found;
    collect (root, found);
    return found;
}

int tickAnimatedComponents (juce::Component& root, double seconds)
{
    // Walked afresh every tick: an editor may add or replace displays as it runs.
    const auto displays = findAnimatedComponents (root);
    for (auto* display : displays)
        display->handleVerticalBlank (seconds);
    return (int) displays.size();
}

} // namespace spoolwane::snapshot
