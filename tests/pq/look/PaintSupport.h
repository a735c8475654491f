#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <sstream>
#include <string>

// Painting tests draw into software images and compare the few pixels that
// matter, within a small tolerance for anti-aliasing and gradient rounding.
namespace pq::test
{
inline juce::Image canvas (int width, int height, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    return image;
}

inline std::string describe (juce::Colour c) { return c.toDisplayString (true).toStdString(); }

/** Largest channel difference (alpha included) between two colours. */
inline int channelDistance (juce::Colour a, juce::Colour b)
{
    const auto d = [] (juce::uint8 x, juce::uint8 y) { return std::abs ((int) x - (int) y); };
    return std::max ({ d (a.getAlpha(), b.getAlpha()), d (a.getRed(), b.getRed()), d (a.getGreen(), b.getGreen()),
                       d (a.getBlue(), b.getBlue()) });
}

/** `over` painted on an opaque `under`, as the renderer blends it. */
inline juce::Colour blend (juce::Colour under, juce::Colour over) { return under.overlaidWith (over); }
} // namespace pq::test

#define EXPECT_COLOUR_NEAR(actual, expected, tolerance)                                                      \
    EXPECT_LE (pq::test::channelDistance ((actual), (expected)), (tolerance))                                \
        << "actual " << pq::test::describe (actual) << ", expected " << pq::test::describe (expected)
