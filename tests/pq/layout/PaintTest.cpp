#include "LayoutTestSupport.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
using namespace layout_test;

const juce::Colour background { 0xff000000 };

/** One section with two columns, painted on an opaque black image at `scale`. */
struct Painted
{
    Result layout;
    juce::Image image;
    std::vector<juce::String> headersAsked;

    explicit Painted (float scale, std::function<bool (const ColumnHeader&)> isActive = {})
    {
        auto node = Node::section ("s", "Section", {});
        node.columns = { Column { "left", "Left", { knobRow (2, 2, 2, "l") }, -1, {}, false },
                         Column { "right", "Right", { knobRow (2, 2, 2, "r") }, 3, {}, true } };
        node.rows = {};
        Spec spec;
        spec.nodes = { node };
        layout = compute (spec);

        image = juce::Image (juce::Image::ARGB, juce::roundToInt (layout.width * scale),
                             juce::roundToInt (layout.height * scale), true);
        juce::Graphics g (image);
        g.fillAll (background);
        layout.paint (g, scale, [this, isActive] (const ColumnHeader& h) {
            headersAsked.push_back (h.cell);
            return ! isActive || isActive (h);
        });
    }

    juce::Colour at (float x, float y, float scale) const
    {
        return image.getPixelAt (juce::roundToInt (x * scale), juce::roundToInt (y * scale));
    }
};

TEST (Paint, PanelCoversTheSectionAndNothingFarOutside)
{
    for (float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const Painted p (scale);
        const auto& b = p.layout.sections.at (0).bounds;

        // Inside the panel, away from titles, tags, captions and dividers.
        for (auto point : { b.getCentre().translated (0, 30), b.getBottomLeft().translated (20, -8),
                            b.getTopRight().translated (-40, 30) })
            EXPECT_NE (p.at (point.x, point.y, scale), background) << point.toString();

        // Well outside: the header band, the help bar and the editor's corners.
        for (auto point : { juce::Point<float> (4, 4), juce::Point<float> (b.getCentreX(), 20),
                            juce::Point<float> (b.getCentreX(), (float) p.layout.height - 6),
                            juce::Point<float> ((float) p.layout.width - 3, (float) p.layout.height - 3) })
            EXPECT_EQ (p.at (point.x, point.y, scale), background) << point.toString();
    }
}

TEST (Paint, DividerBetweenNeighbouringColumns)
{
    // Both columns are 128 wide and their knobs touch at x = 152: the divider goes there,
    // from 14 below the headers (90) to 22 above the section's bottom (170).
    const float scale = 2.0f;
    const Painted p (scale);
    ASSERT_EQ (p.layout.sections.at (0).bounds.getBottom(), 170.0f);
    for (float y : { 110.0f, 130.0f, 145.0f })
    {
        SCOPED_TRACE (y);
        const auto panel = p.at (140, y, scale);
        EXPECT_NE (panel, background);
        EXPECT_NE (p.image.getPixelAt (303, juce::roundToInt (y * scale)), panel);
    }
    EXPECT_EQ (p.image.getPixelAt (303, 160 * 2), p.at (140, 160, scale)) << "no divider near the bottom";
}

TEST (Paint, AsksWhetherEachColumnHeaderIsActive)
{
    const Painted p (1.0f, [] (const ColumnHeader& h) { return h.cell == "left"; });
    EXPECT_EQ (p.headersAsked, (std::vector<juce::String> { "left", "right" }));
}

TEST (Paint, WritesAPictureToLookAt)
{
    // Not a golden image: a picture for whoever changes the painting to look at.
    const Painted p (2.0f);
    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("pq-layout-paint.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (p.image, out));
}
} // namespace
