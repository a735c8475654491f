#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pq
{
/** The backdrop picture cropped and scaled to cover exactly width x height; null for a zero size
    or a picture that did not load. */
juce::Image getBackdrop (int width, int height);
} // namespace pq
