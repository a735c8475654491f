#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace pq
{
/** The static part of a display, drawn once into an image at device
    resolution and redrawn only when that pixel size changes. */
class BackgroundCache
{
public:
    /** Draws the cached image stretched over (0, 0, width, height), first
        rebuilding it with `paintBackground` (in component coordinates) when
        round (size x R), R the larger of 1 and the context's physical pixel
        scale, differs from the cached image's size. */
    void draw (juce::Graphics& g, float width, float height, const std::function<void (juce::Graphics&)>& paintBackground);

    /** How many times the image has been drawn anew. */
    int getBuildCount() const noexcept { return builds; }

    /** R for a context: never below 1, so a small image is never upscaled. */
    static float pixelRatio (juce::Graphics& g);

private:
    juce::Image image;
    int builds = 0;
};

/** The inner screen of a display of width x height at `scale`: inside the
    screen's rim (2 all round), with corners of 5. */
juce::Rectangle<float> displayInnerScreen (float width, float height, float scale);

/** The glass of a display over (0, 0, width, height) at `scale`: the recessed
    screen, then, inside its inner screen (inset 2, corner 5), the backdrop
    picture at `backdropOpacity` and a vignette darkening towards the edges.
    `pixelRatio` sizes the backdrop to the device pixels it covers. */
void drawDisplayGlass (juce::Graphics& g, float width, float height, float scale, float pixelRatio,
                       float backdropOpacity);
} // namespace pq
