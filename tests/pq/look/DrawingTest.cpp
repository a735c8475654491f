#include "pq/look/Colours.h"
#include "pq/look/Drawing.h"
#include "pq/look/Fonts.h"
#include "PaintSupport.h"

#include <gtest/gtest.h>

namespace
{
using pq::test::blend;
using pq::test::canvas;

// A mid-grey shows both a wrong colour and a wrong alpha.
const juce::Colour grey { 0xff808080 };
const juce::Rectangle<float> box { 20.0f, 20.0f, 200.0f, 100.0f };

juce::Colour panelBodyAt (float fraction)
{
    const auto top = pq::colours::panelHigh.withAlpha ((juce::uint8) 0xe0);
    const auto bottom = pq::colours::panelLow.withAlpha ((juce::uint8) 0xf0);
    return blend (grey, top.interpolatedWith (bottom, fraction));
}

TEST (Panel, BodyRunsFromPanelHighToPanelLowAtTheirAlphas)
{
    auto image = canvas (240, 140, grey);
    {
        juce::Graphics g (image);
        pq::drawPanel (g, box, 1.0f, false);
    }
    // Below the top sheen (26 px) and away from the rounded corners.
    const struct
    {
        int y;
    } rows[] = { { 50 }, { 70 }, { 116 } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.y);
        const auto fraction = ((float) row.y + 0.5f - box.getY()) / box.getHeight();
        EXPECT_COLOUR_NEAR (image.getPixelAt (120, row.y), panelBodyAt (fraction), 3);
    }
    // The sheen lightens the top band.
    EXPECT_GT (image.getPixelAt (120, 24).getBrightness(), panelBodyAt (0.045f).getBrightness());
}

TEST (Panel, ShadowFallsBelowOnlyWhenAsked)
{
    const auto white = juce::Colours::white;
    auto plain = canvas (240, 140, white), shadowed = canvas (240, 140, white);
    {
        juce::Graphics g (plain);
        pq::drawPanel (g, box, 1.0f, false);
    }
    {
        juce::Graphics g (shadowed);
        pq::drawPanel (g, box, 1.0f, true);
    }
    // Three pixels below the body, the three deeper layers overlap (alphas 0.235, 0.17, 0.105).
    const auto y = (int) box.getBottom() + 3;
    const auto expected = juce::Colour::greyLevel (0.765f * 0.83f * 0.895f);
    EXPECT_COLOUR_NEAR (shadowed.getPixelAt (120, y), expected, 4);
    EXPECT_COLOUR_NEAR (plain.getPixelAt (120, y), white, 0);
    // The shadow is offset downwards: nothing above the panel beyond the hairline.
    EXPECT_COLOUR_NEAR (shadowed.getPixelAt (120, (int) box.getY() - 3), white, 0);
}

TEST (Screen, GlassBetweenDarkFrameAndVignettes)
{
    auto image = canvas (240, 140, grey);
    {
        juce::Graphics g (image);
        pq::drawScreen (g, box, 1.0f);
    }
    const auto centre = image.getPixelAt (120, 80);
    const auto fraction = (80.5f - box.getY()) / box.getHeight();
    EXPECT_COLOUR_NEAR (centre, pq::colours::screenTop.interpolatedWith (juce::Colour (0xff101215), fraction), 2);

    // The black frame straddles the edge: darker than the grey around it.
    EXPECT_LT (image.getPixelAt (120, 19).getBrightness(), grey.getBrightness() * 0.5f);
    // Side vignettes darken the glass towards both edges.
    EXPECT_LT (image.getPixelAt (22, 80).getBrightness(), centre.getBrightness());
    EXPECT_LT (image.getPixelAt (217, 80).getBrightness(), centre.getBrightness());
    // The inner top shadow darkens just under the top edge.
    EXPECT_LT (image.getPixelAt (120, 21).getBrightness(), centre.getBrightness());
}

TEST (Tag, ActiveTagIsStrongerThanInactive)
{
    const auto colour = pq::colours::arcAmber;
    const auto area = juce::Rectangle<float> (10.0f, 10.0f, 80.0f, 20.0f);
    const struct
    {
        bool active;
        float bodyAlpha, outlineAlpha;
    } cases[] = { { true, 0.3f, 0.8f }, { false, 0.06f, 0.24f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.active ? "active" : "inactive");
        auto image = canvas (100, 40, pq::colours::ink);
        {
            juce::Graphics g (image);
            pq::drawTag (g, area, 4.0f, colour, c.active, {}, pq::uiFont (11.0f), 1.0f);
        }
        // Three quarters down: below the active sheen, on the body gradient (alpha k -> 0.4 k).
        const auto y = 25;
        const auto fraction = ((float) y + 0.5f - area.getY()) / area.getHeight();
        const auto bodyAlpha = c.bodyAlpha * (1.0f - 0.6f * fraction);
        // The drop shadow lies under the whole translucent body.
        const auto shadowed = blend (pq::colours::ink, juce::Colours::black.withAlpha ((juce::uint8) 0x59));
        EXPECT_COLOUR_NEAR (image.getPixelAt (50, y), blend (shadowed, colour.withAlpha (bodyAlpha)), 3);
        // The outline runs along the left column, over the body.
        const auto midAlpha = c.bodyAlpha * (1.0f - 0.6f * 0.525f);
        EXPECT_COLOUR_NEAR (image.getPixelAt (10, 20),
                            blend (blend (shadowed, colour.withAlpha (midAlpha)), colour.withAlpha (c.outlineAlpha)), 4);
    }
}

// The bounding box of everything that differs clearly from the background.
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour background)
{
    juce::Rectangle<int> bounds;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (pq::test::channelDistance (image.getPixelAt (x, y), background) > 24)
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : bounds.getUnion ({ x, y, 1, 1 });
    return bounds;
}

TEST (SectionTitle, ShrinksIntoItsAreaButNotBelowTheFloor)
{
    const juce::String title ("Wow and flutter");
    const auto upper = title.toUpperCase();
    const auto nominal = 11.5f;
    const auto natural = pq::headingFont (nominal).getStringWidthFloat (upper);
    ASSERT_GT (natural, 40.0f);

    // Each title must look like the capitals drawn plainly at the size it should have chosen.
    const struct
    {
        float width, expectedSize;
    } cases[] = { { natural + 20.0f, nominal }, { 0.85f * natural, 0.85f * nominal }, { 12.0f, 9.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        const auto bg = pq::colours::ink;
        const auto area = juce::Rectangle<float> (200.0f - c.width / 2.0f, 5.0f, c.width, 20.0f);
        auto drawn = canvas (400, 30, bg), reference = canvas (400, 30, bg);
        {
            juce::Graphics g (drawn);
            pq::drawSectionTitle (g, area, title, 1.0f, juce::Justification::centred, 1);
        }
        {
            juce::Graphics g (reference);
            g.setColour (pq::colours::titleBright);
            g.setFont (pq::headingFont (c.expectedSize));
            g.drawText (upper, area, juce::Justification::centred, false);
        }
        const auto got = inkBounds (drawn, bg), want = inkBounds (reference, bg);
        ASSERT_FALSE (want.isEmpty());
        EXPECT_NEAR (got.getWidth(), want.getWidth(), 2);
        EXPECT_NEAR (got.getHeight(), want.getHeight(), 1);
        EXPECT_LE ((float) got.getWidth(), c.width + 2.0f);
    }
}

TEST (PixelSnapping, WholePixelsButNeverBelowOnePhysicalPixel)
{
    auto image = canvas (4, 4, grey);
    juce::Graphics g (image);
    const struct
    {
        float transformScale, value, snapped, hairlineAt1, hairlineAt2;
    } cases[] = { { 1.0f, 0.3f, 1.0f, 1.0f, 1.5f }, { 1.0f, 2.7f, 2.0f, 1.0f, 1.5f },
                  { 2.0f, 0.3f, 0.5f, 0.75f, 1.5f }, { 4.0f, 0.1f, 0.25f, 0.75f, 1.5f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.transformScale);
        const juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::scale (c.transformScale));
        EXPECT_FLOAT_EQ (pq::snapToPixel (g, c.value), c.snapped);
        EXPECT_FLOAT_EQ (pq::hairline (g, 1.0f), c.hairlineAt1);
        EXPECT_FLOAT_EQ (pq::hairline (g, 2.0f), c.hairlineAt2);
    }
}
} // namespace
