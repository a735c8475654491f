#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pq
{
/** A display line with its glow: a wide faint halo (4 x thickness at 0.18 of
    the colour's alpha) under a lightened core (1.25 x thickness), both with
    curved joints and rounded ends. Nothing is drawn for an empty path or clip. */
void strokeGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness);
} // namespace pq
