#include "pq/knob/KnobLook.h"
#include "pq/look/Colours.h"

#include "../look/PaintSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr int side = 120; // d = 2
constexpr float d = side / 60.0f;
const juce::Colour background { 0xff808080 };

pq::KnobLook baseLook()
{
    pq::KnobLook look;
    look.startAngle = 1.2f * pi;
    look.endAngle = 2.8f * pi;
    return look;
}

juce::Image paint (const pq::KnobLook& look, pq::KnobRole role = pq::KnobRole::standard)
{
    auto image = pq::test::canvas (side, side, background);
    juce::Graphics g (image);
    pq::drawKnob (g, { 0.0f, 0.0f, (float) side, (float) side }, look, role);
    return image;
}

/** The pixel at proportion `p` of the travel on radius `r` (in units of d). */
juce::Colour at (const juce::Image& image, const pq::KnobLook& look, float p, float r)
{
    const auto angle = look.startAngle + p * (look.endAngle - look.startAngle);
    const auto c = side / 2.0f;
    return image.getPixelAt ((int) std::floor (c + r * d * std::sin (angle)),
                             (int) std::floor (c - r * d * std::cos (angle)));
}

TEST (KnobPainter, ValueArcRunsFromTheBipolarOriginInTheArcColour)
{
    auto look = baseLook();
    look.origin = 0.5f;
    look.position = 0.75f;
    const auto image = paint (look);

    // Early on the arc (before the brighter tail) the arc colour is solid.
    EXPECT_COLOUR_NEAR (at (image, look, 0.55f, 25.2f), pq::colours::arcCopper, 6);
    // Nothing on the other side of the origin: the track shows there.
    EXPECT_COLOUR_NEAR (at (image, look, 0.45f, 25.2f), pq::colours::gaugeLine, 12);

    look.arcColour = pq::colours::arcSteel;
    EXPECT_COLOUR_NEAR (at (paint (look), look, 0.55f, 25.2f), pq::colours::arcSteel, 6);
}

TEST (KnobPainter, NoValueArcAtTheOriginAndSmallRolesUseTheirOwnArc)
{
    auto look = baseLook();
    look.origin = 0.5f;
    look.position = 0.5f;
    EXPECT_COLOUR_NEAR (at (paint (look), look, 0.55f, 25.2f), pq::colours::gaugeLine, 12);

    look.origin = 0.0f;
    look.position = 0.6f;
    const auto smallArc = pq::test::blend (background, juce::Colour (0xd9c6a57a));
    EXPECT_COLOUR_NEAR (at (paint (look, pq::KnobRole::small), look, 0.2f, 25.2f), smallArc, 12);
}

TEST (KnobPainter, VaryRingCoversTheClampedRange)
{
    auto look = baseLook();
    look.position = 0.9f;
    look.varyRange = 0.5f;
    look.varyLive = 0.0f;
    const auto image = paint (look);
    EXPECT_COLOUR_NEAR (at (image, look, 0.5f, 29.2f), pq::colours::arcSage, 10);
    // Below position - range only the faint full-travel ring.
    EXPECT_GT (pq::test::channelDistance (at (image, look, 0.3f, 29.2f), pq::colours::arcSage), 40);

    look.varyLive = 1.0f; // lands on the end, clamped
    const auto live = paint (look);
    EXPECT_COLOUR_NEAR (at (live, look, 1.0f, 29.2f), pq::colours::arcSage.brighter (0.6f), 16);
}

TEST (KnobPainter, CapFillsItsDiscAndNothingSpillsBeyondTheRings)
{
    auto look = baseLook();
    look.position = 0.5f; // pointer at twelve o'clock; probe elsewhere
    const auto image = paint (look);
    const auto c = side / 2;

    // Inside the cap face: dark metal, far darker than the grey behind.
    for (const auto offset : { juce::Point<int> (0, 12), juce::Point<int> (-30, 0), juce::Point<int> (30, 0) })
    {
        SCOPED_TRACE (offset.toString());
        EXPECT_LT (image.getPixelAt (c + offset.x, c + offset.y).getBrightness(), 0.3f);
    }
    // The corners stay untouched.
    EXPECT_EQ (image.getPixelAt (2, 2), background);
    EXPECT_EQ (image.getPixelAt (side - 3, 2), background);
}

TEST (KnobPainter, FocusRingInTheAccent)
{
    auto look = baseLook();
    look.focused = true;
    const auto image = paint (look);
    const auto ring = image.getPixelAt (side / 2, (int) std::floor (side / 2.0f - 29.5f * d));
    EXPECT_COLOUR_NEAR (ring, pq::test::blend (background, pq::colours::accent.withAlpha (0.85f)), 24);
}

TEST (KnobPainter, DisabledKnobHasADisabledPointerAtReducedOpacity)
{
    auto look = baseLook();
    look.position = 0.5f;
    const auto pointerAt = [] (const juce::Image& image)
    { return image.getPixelAt (side / 2, side / 2 - (int) (13 * d)); };

    const auto enabled = pointerAt (paint (look));
    EXPECT_COLOUR_NEAR (enabled, pq::colours::accentPale, 8);

    look.enabled = false;
    const auto disabled = pointerAt (paint (look));
    EXPECT_GT (pq::test::channelDistance (disabled, enabled), 60);
}

// The cap pictures are embedded; every size comes from them, the larger
// picture above 96 pixels, scaled down with high quality.
TEST (KnobCap, ServesTheEmbeddedPictureAtEverySizeAndClampsIt)
{
    for (const int size : { 24, 48, 96, 97, 180, 512 })
    {
        SCOPED_TRACE (size);
        const auto cap = pq::getKnobCapImage (size);
        ASSERT_EQ (cap.getWidth(), size);
        ASSERT_EQ (cap.getHeight(), size);
        // Transparent in the corners, opaque dark metal in the middle, the
        // bronze rim (red above blue) on the disc's edge at 0.375 of the size.
        const auto c = size / 2;
        const auto drawn = pq::drawFallbackKnobCap (size);
        int difference = 0;
        for (int x = c / 2; x < c + c / 2; ++x)
            difference = std::max (difference, pq::test::channelDistance (cap.getPixelAt (x, c), drawn.getPixelAt (x, c)));
        EXPECT_GT (difference, 8) << "the drawn fallback, not the picture";

        EXPECT_EQ (cap.getPixelAt (0, 0).getAlpha(), 0);
        EXPECT_EQ (cap.getPixelAt (c, c).getAlpha(), 255);
        EXPECT_LT (cap.getPixelAt (c, c).getBrightness(), 0.3f);
        const auto rim = cap.getPixelAt (c - juce::roundToInt (0.36f * (float) size), c);
        EXPECT_GT ((int) rim.getRed(), (int) rim.getBlue() + 20) << "no bronze on the rim";
    }
    EXPECT_EQ (pq::getKnobCapImage (2).getWidth(), 8);
    EXPECT_EQ (pq::getKnobCapImage (4096).getWidth(), 1024);
}

} // namespace
