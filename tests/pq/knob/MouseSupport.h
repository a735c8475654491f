/*
 * Builds mouse events by hand so that tests can call a component's mouse handlers directly, and
 * supplies the modifier sets that go with them. The press point takes the event's own x, so a drag
 * is described by its y alone.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pq::test
{
/** A mouse event on `component` at (x, y), as JUCE would deliver it, without a window. */
inline juce::MouseEvent mouseAt (juce::Component& component, float x, float y, juce::ModifierKeys mods,
                                 int clicks = 1, float downY = -1.0f)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> position (x, y);
    // A negative downY means no separate press point: the press then sits at y and the event does
    // not count as a drag. With y 200 and downY 300 the press is at 300 and the event counts as
    // dragged.
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             { x, downY < 0.0f ? y : downY },
             now,
             clicks,
             downY >= 0.0f && downY != y };
}

inline const juce::ModifierKeys alt { juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys altShift { juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier
                                           | juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys plain { juce::ModifierKeys::leftButtonModifier };
} // namespace pq::test
