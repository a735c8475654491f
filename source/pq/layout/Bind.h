#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pq::layout
{
/** Records on `component` which parameter it edits and which layout cell it occupies
    (the cell is the parameter ID when `cell` is empty). Any list of several
    parameters left from earlier is removed: the control now edits exactly one. */
void bind (juce::Component& component, const juce::String& parameterID, const juce::String& cell = {});
} // namespace pq::layout
