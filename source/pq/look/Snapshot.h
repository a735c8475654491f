#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Renders components off screen, for pictures and painting tests. Nothing here
// needs a window, a peer or a display: the software renderer draws into an image.
namespace pq
{
/** `component` with its children, at `scale` physical pixels per component pixel.
    The image is (width x scale) by (height x scale), rounded; an empty component
    or a scale of 0 or less gives a null image. */
juce::Image renderSnapshot (juce::Component& component, float scale = 1.0f);

/** Writes `image` as PNG in place of `file` (see ReplacementFile): a failed
    write leaves any previous file intact and never half a file, and the
    failure says why ("No space left on device"). */
juce::Result writePng (const juce::Image& image, const juce::File& file);
} // namespace pq
