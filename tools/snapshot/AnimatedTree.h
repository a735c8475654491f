#pragma once

// Drives the animated displays of an editor that has no window: nothing
// delivers vertical blanks off screen, so a synthetic clock does.

#include "pq/display/AnimatedComponent.h"

#include <vector>

namespace spoolwane::snapshot
{

// Every pq::AnimatedComponent in `root`'s tree (root included), parents first.
std::vector<pq::AnimatedComponent*> findAnimatedComponents (juce::Component& root);

// A vertical blank at `seconds` on the synthetic clock for each of them.
// Returns how many were ticked.
int tickAnimatedComponents (juce::Component& root, double seconds);

} // namespace spoolwane::snapshot
