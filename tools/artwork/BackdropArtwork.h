#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
/** Paints the editor backdrop: a dim, warm, out-of-focus studio scene with film
    light leaks, grain and a vignette, dark in its lower two thirds. The same
    seed always gives the same picture. */
juce::Image paintBackdrop (int width, int height, juce::int64 seed);
} // namespace artwork
