#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
/** Paints a knob cap on transparency, `size` pixels square: a dark disc of
    spun (concentrically brushed) metal inside a thin bronze rim, lit from the
    upper left, with a short soft shadow below (kept clear of the value arc
    around it). The disc's radius is 0.375 of the
    size, as the knob painter expects. The same seed always gives the same
    picture. */
juce::Image paintKnobCap (int size, juce::int64 seed);
} // namespace artwork
