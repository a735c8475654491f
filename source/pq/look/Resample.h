#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pq
{
/** `source` scaled to width x height with JUCE's high resampling quality,
    halved first while it is at least twice as wide: one high-ratio resample
    aliases. Every pixel of the result is defined: JUCE's `Image::rescaled`
    leaves a picture without alpha uncleared, and the scaled draw covers its
    edge pixels only partly, so they kept whatever the memory held before and
    the same picture came out differently from run to run. */
juce::Image resampled (juce::Image source, int width, int height);
} // namespace pq
