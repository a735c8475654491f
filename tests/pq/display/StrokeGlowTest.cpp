/*
 * Strokes a horizontal line onto a plain canvas and compares single pixels with colours worked out
 * by hand. The drawing code lays a wide faint halo and a narrower, lighter core along the path.
 * Probe points are picked by distance from the line, so each lands in one known zone. The Graphics
 * object ends its scope before pixels are read, so drawing is finished by then.
 */
#include "pq/display/StrokeGlow.h"

#include "../look/PaintSupport.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour background { 0xff101010 };
const juce::Colour line { 0xffc08040 };

TEST (StrokeGlow, ALightCoreInAFaintHalo)
{
    auto image = pq::test::canvas (60, 30, background);
    {
        juce::Graphics g (image);
        juce::Path path;
        path.startNewSubPath (10.0f, 15.0f);
        path.lineTo (50.0f, 15.0f);
        pq::strokeGlow (g, path, line, 4.0f); // halo 16 wide, core 5 wide
    }

    const auto halo = line.withAlpha ((juce::uint8) 46); // 0.18 of 255, rounded
    const auto core = line.brighter (0.15f);
    // With the line at y 15, the core spans 12.5 to 17.5 and the halo 7 to 23. Row 15 is therefore
    // core, row 20 halo only and row 26 untouched.
    EXPECT_COLOUR_NEAR (image.getPixelAt (30, 15), core, 2);
    EXPECT_COLOUR_NEAR (image.getPixelAt (30, 20), pq::test::blend (background, halo), 2);
    EXPECT_COLOUR_NEAR (image.getPixelAt (30, 26), background, 0);
    // Rounded ends reach past the end points.
    EXPECT_COLOUR_NEAR (image.getPixelAt (55, 15), pq::test::blend (background, halo), 2);
}

TEST (StrokeGlow, TheHaloKeepsAFractionOfATranslucentColour)
{
    auto image = pq::test::canvas (40, 30, background);
    {
        juce::Graphics g (image);
        juce::Path path;
        path.startNewSubPath (5.0f, 15.0f);
        path.lineTo (35.0f, 15.0f);
        pq::strokeGlow (g, path, line.withAlpha ((juce::uint8) 100), 4.0f);
    }
    // The halo scales the colour's own alpha: 0.18 of 100 is 18.
    EXPECT_COLOUR_NEAR (image.getPixelAt (20, 20), pq::test::blend (background, line.withAlpha ((juce::uint8) 18)), 2);
}

TEST (StrokeGlow, NothingForAPathWithoutSegmentsOrAnEmptyClip)
{
    auto image = pq::test::canvas (40, 30, background);
    {
        juce::Graphics g (image);
        juce::Path moveOnly;
        moveOnly.startNewSubPath (20.0f, 15.0f);
        // Has to come before the clip is emptied, or the clip alone would explain the blank
        // result.
        pq::strokeGlow (g, moveOnly, line, 4.0f);

        juce::Path real;
        real.startNewSubPath (5.0f, 15.0f);
        real.lineTo (35.0f, 15.0f);
        g.reduceClipRegion (juce::Rectangle<int>());
        pq::strokeGlow (g, real, line, 4.0f);
    }
    for (int y = 0; y < 30; y += 3)
        for (int x = 0; x < 40; x += 3)
            ASSERT_EQ (image.getPixelAt (x, y), background) << x << ", " << y;
}
} // namespace
