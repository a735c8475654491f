#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pq
{
/** The built-in icons of IconButton, by their number. Any other number is "no
    icon". Plain ints in their own namespace, as IconButton::icon holds them. */
namespace icons
{
enum Icon : int
{
    undo = 0,
    redo,
    up,
    down,
    left,
    right,
    save,
    dice,
    info,
    power,
    folder,
    plus,
    close,
    count
};
} // namespace icons

/** One icon as paths: `strokes` are stroked at the icon's stroke width,
    `thinStrokes` at 0.8 of it, and `fills` are filled. All three are empty for
    a number that names no icon. */
struct IconShape
{
    juce::Path strokes;
    juce::Path thinStrokes;
    juce::Path fills;
};

/** The icon `icon` laid out in the square `area` (its side is the icon's size;
    a non-square area uses its width). Pure geometry: no colour, no stroke width
    except where a part's own size depends on it (`strokeWidth`, physical units
    of the same space as `area`). */
IconShape makeIconShape (int icon, juce::Rectangle<float> area, float strokeWidth);

/** Strokes and fills `makeIconShape` in the graphics context's current colour,
    with curved joints and rounded ends. */
void drawIcon (juce::Graphics& g, int icon, juce::Rectangle<float> area, float strokeWidth);
} // namespace pq
