#pragma once

#include "pq/knob/KnobRole.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace pq
{
/** Marks `component` and its descendants as sitting on a dark surface (the header). */
void markOnDark (juce::Component& component);

/** Whether `component` sits on a dark surface: the nearest "pqOnDark" up the
    parent chain wins; otherwise an ancestor's "pqDarkTop" band counts when the
    component's bottom edge lies inside it (one pixel of tolerance). Null: false. */
bool isOnDark (const juce::Component* component);

/** Reads a knob's size class ("pqKnobRole", an int); none when absent or not a role. */
std::optional<KnobRole> readKnobRole (const juce::Component& component);

/** Reads "pqIconPill", which is true when absent. */
bool readIconPill (const juce::Component& component);
} // namespace pq
