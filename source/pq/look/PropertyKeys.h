#pragma once

#include <juce_core/juce_core.h>

// The whole vocabulary of small facts that editors, the layout engine and the
// controls leave on each other's components (Component::getProperties()).
// A missing key reads as its type's default, except iconPill (true) and
// knobRole (-1); see readKnobRole and readIconPill.
namespace pq::keys
{
// bool: the component and its descendants sit on a dark surface; the nearest component with the key wins
inline const juce::Identifier onDark { "pqOnDark" };
// int pixels: height of a dark band at the top of the component
inline const juce::Identifier darkTop { "pqDarkTop" };
// String: title shown in the help line
inline const juce::Identifier helpName { "pqHelpName" };
// String: text shown in the help line
inline const juce::Identifier helpText { "pqHelpText" };
// bool, true when absent: false suppresses the round face of a larger icon button
inline const juce::Identifier iconPill { "pqIconPill" };
// int 0 standard, 1 medium, 2 small; -1 when absent
inline const juce::Identifier knobRole { "pqKnobRole" };
// bool: draw the external-modulation ring in its readable form
inline const juce::Identifier readableModulation { "pqReadableModulation" };
// int 0..3: force a visual state for previews (1 hover, 2 pressed, 3 focused)
inline const juce::Identifier knobPreviewState { "pqKnobPreviewState" };
// double: the knob's Vary range as a fraction of travel
inline const juce::Identifier varyRange { "pqVaryRange" };
// double: the knob's current Vary offset as a fraction of travel
inline const juce::Identifier varyLive { "pqVaryLive" };
// bool: draw the knob as bypassed
inline const juce::Identifier bypassed { "pqBypassed" };
// bool: narrow padding and no text squeezing for choice segments
inline const juce::Identifier compactChoice { "pqCompactChoice" };
// String: the parameter the control edits
inline const juce::Identifier parameterID { "pqParameterID" };
// StringArray: several parameters edited by one control
inline const juce::Identifier parameterIDs { "pqParameterIDs" };
// String: the layout cell the control occupies
inline const juce::Identifier layoutCell { "pqLayoutCell" };
// bool: force (true) or forbid (false) drawing from the centre; absent: bipolar when the range spans zero
inline const juce::Identifier bipolar { "bipolar" };
// int ARGB: colour of the value arc
inline const juce::Identifier arcColour { "arcColour" };
// double: depth of an external modulation; its presence turns the modulation ring on
inline const juce::Identifier modDepth { "modDepth" };
// double: current external modulation value
inline const juce::Identifier modValue { "modValue" };
// int ARGB: colour of the modulation ring (default arcSage)
inline const juce::Identifier modColour { "modColour" };
// bool: draw a text button in its warm "lit" state without toggling it
inline const juce::Identifier lit { "lit" };
} // namespace pq::keys
