/*
 * Checks the logo's size, clipping, placement and colouring, mostly by drawing into transparent
 * images and reading pixels back. inkedColumns turns a picture into its first and last column with
 * ink, which the geometry tests compare with positions worked out from the height h: the mark is
 * 2.3 h wide and the wordmark starts at 3 h. strongestIn reads a column's colour for the highlight
 * test. A disabled test writes preview images instead of checking shapes.
 */
#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"
#include "pq/look/Logo.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour text { 0xfff3e7d8 };

/** Columns [first, last] that hold any visible pixel, or {-1, -1} for none. */
juce::Range<int> inkedColumns (const juce::Image& image, int fromX = 0, int toX = -1)
{
    if (toX < 0)
        toX = image.getWidth();
    // Alpha up to 8 counts as empty, so faint anti-aliasing does not widen the result. The range's
    // end is the last inked column itself, not one past it.
    int first = -1, last = -1;
    for (int x = fromX; x < toX; ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 8)
            {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return { first, last };
}

TEST (Logo, WidthIsMarkGapAndWordmark)
{
    for (const float h : { 12.0f, 24.0f, 40.0f })
    {
        SCOPED_TRACE (h);
        // The mark and the gap take 3 h together, 72 pixels at h = 24; what remains must match the
        // measured text within 2 percent.
        const float wordmark = pq::wordmarkFont (h).getStringWidthFloat ("CORVALE AUDIO");
        EXPECT_NEAR (pq::getLogoWidth (h) - 3.0f * h, wordmark, 0.02f * wordmark);

        // The tiny image does not matter, as only the returned width is checked.
        juce::Image image (juce::Image::ARGB, 10, 10, true);
        juce::Graphics g (image);
        const float used = pq::drawLogo (g, { 0.0f, 0.0f, 10000.0f, h }, text, juce::Justification::left);
        EXPECT_FLOAT_EQ (used, pq::getLogoWidth (h));
    }
}

TEST (Logo, NarrowAreaClipsTheWordmarkNotTheMark)
{
    const float h = 24.0f;
    const float markWidth = 2.3f * h;
    const float full = pq::getLogoWidth (h);
    // Leaves room for the mark, the gap and 40 percent of the wordmark.
    const float narrow = 3.0f * h + 0.4f * (full - 3.0f * h);
    const juce::Rectangle<float> area { 10.0f, 20.0f, narrow, h };

    juce::Image image (juce::Image::ARGB, 400, 64, true);
    juce::Graphics g (image);
    EXPECT_FLOAT_EQ (pq::drawLogo (g, area, text, juce::Justification::left), narrow);

    const auto inked = inkedColumns (image);
    // The whole mark is there...
    const auto mark = inkedColumns (image, 0, juce::roundToInt (area.getX() + markWidth));
    EXPECT_LE (mark.getStart(), 11);
    // The mark's right edge is at 10 + 55.2, rounded to 65, so ink must reach column 63. An empty
    // picture gives -1, which passes the check above but fails here.
    EXPECT_GE (mark.getEnd(), juce::roundToInt (area.getX() + markWidth) - 2);
    // ...part of the wordmark after it, and nothing past the area.
    EXPECT_GE (inkedColumns (image, juce::roundToInt (area.getX() + 3.0f * h), 400).getStart(), 0);
    EXPECT_LE (inked.getEnd(), juce::roundToInt (area.getRight()));
}

TEST (Logo, PlacementMovesTheLogoInsideTheArea)
{
    const float h = 20.0f;
    const float width = pq::getLogoWidth (h);
    const juce::Rectangle<float> area { 20.0f, 10.0f, width + 200.0f, h };
    // The area has 200 pixels to spare, so the expected left edges are 20, 120 and 220.
    const struct
    {
        juce::Justification placement;
        float left;
    } cases[] = { { juce::Justification::left, area.getX() },
                  { juce::Justification::centred, area.getCentreX() - 0.5f * width },
                  { juce::Justification::centredRight, area.getRight() - width } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.placement.getFlags());
        juce::Image image (juce::Image::ARGB, juce::roundToInt (area.getRight()) + 20, 40, true);
        juce::Graphics g (image);
        pq::drawLogo (g, area, text, c.placement);
        const auto inked = inkedColumns (image);
        // The mark's rounded end may reach a stroke's half-width before the left edge.
        EXPECT_NEAR (inked.getStart(), c.left, 2.0f);
        EXPECT_LE (inked.getEnd(), c.left + width + 1.0f);
        // The wordmark's letter spacing trails after its last letter.
        EXPECT_GE (inked.getEnd(), c.left + width - 0.5f * h);
    }
}

/** The most opaque pixel of column x, unpremultiplied. */
juce::Colour strongestIn (const juce::Image& image, int x)
{
    juce::Colour strongest;
    // The strict comparison keeps the topmost pixel on a tie, and an empty column returns a
    // transparent colour. Taking the strongest pixel passes over half-covered edges.
    for (int y = 0; y < image.getHeight(); ++y)
        if (const auto c = image.getPixelAt (x, y); c.getAlpha() > strongest.getAlpha())
            strongest = c;
    return strongest;
}

TEST (LogoMark, KeepsItsProportionAndShinesInTheMiddle)
{
    juce::Image image (juce::Image::ARGB, 320, 100, true);
    {
        juce::Graphics g (image);
        pq::drawLogoMark (g, { 0.0f, 0.0f, 320.0f, 100.0f }, pq::colours::logoMark);
    }
    // However wide the area, the mark is 2.3 heights wide (plus round stroke ends).
    const auto inked = inkedColumns (image);
    EXPECT_LE (inked.getStart(), 1);
    EXPECT_NEAR (inked.getEnd(), 230, 4);

    // Brightened towards white across the middle, the plain colour at the ends.
    const auto end = strongestIn (image, 2);
    const auto middle = strongestIn (image, 115);
    EXPECT_NEAR (end.getGreen(), pq::colours::logoMark.getGreen(), 12);
    // Each channel moves 37.5 percent of the way to white: a value of 135 becomes 255 - 120 *
    // 0.625 = 180.
    EXPECT_NEAR (middle.getGreen(), 255 - (255 - pq::colours::logoMark.getGreen()) * 0.625f, 12);
    EXPECT_NEAR (middle.getBlue(), 255 - (255 - pq::colours::logoMark.getBlue()) * 0.625f, 12);
    EXPECT_GT (middle.getAlpha(), 240);
}

// Writes previews for a person to look at:
// pq_tests --gtest_also_run_disabled_tests --gtest_filter=*Preview*
TEST (Logo, DISABLED_Preview)
{
    for (const int h : { 16, 40 })
    {
        const float width = pq::getLogoWidth (static_cast<float> (h));
        // Leaves h at each side of the logo and half of h above and below it.
        juce::Image image (juce::Image::ARGB, juce::roundToInt (width) + 2 * h, 2 * h, true);
        {
            juce::Graphics g (image);
            g.fillAll (pq::colours::ink);
            pq::drawLogo (g, { static_cast<float> (h), 0.5f * h, width, static_cast<float> (h) }, text,
                          juce::Justification::left);
        }
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("logo-" + juce::String (h) + ".png");
        // FileOutputStream continues at the end of an existing file, so an old preview has to go
        // first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }
}
} // namespace
