/*
 * Wraps the reading callback in a read-only text value, which calls it afresh whenever the text is
 * asked for.
 */
#include "pq/display/ReadoutAccessibility.h"

namespace pq
{
ReadoutAccessibility::ReadoutAccessibility (juce::Component& display, Reading reading)
    : juce::AccessibilityHandler (display, juce::AccessibilityRole::image, {},
                                  { std::make_unique<Value> (std::move (reading)) })
{
}
} // namespace pq
