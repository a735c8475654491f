#include "pq/help/HelpBar.h"
#include "pq/help/HelpTexts.h"
#include "pq/look/Colours.h"

#include <gtest/gtest.h>

namespace
{
// The bar is translucent; painting it over an opaque grey shows both its
// shade and what it draws on top.
const juce::Colour underlay { 0xff808080 };

struct PaintedBar
{
    juce::Component editor;
    juce::Component knob;
    juce::Slider slider;
    pq::HelpBar bar { "lo-fi tape machine" };
    float scale;

    explicit PaintedBar (float s) : scale (s)
    {
        const auto width = juce::roundToInt (480 * s);
        const auto height = juce::roundToInt (26 * s);
        editor.setBounds (0, 0, width, height + 100);
        editor.setVisible (true);
        editor.addAndMakeVisible (knob);
        editor.addAndMakeVisible (bar);
        knob.setBounds (0, 0, 100, 100);
        knob.addAndMakeVisible (slider);
        slider.setBounds (0, 0, 100, 100);
        slider.setRange (0.0, 100.0, 1.0);
        slider.setTextValueSuffix (" %");
        slider.setValue (35.0, juce::dontSendNotification);
        pq::setHelp (knob, "Wow", pq::lookupHelp ("Spoolwane", "wow"));
        bar.setBounds (0, 100, width, height);
        bar.setScale (s);
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (underlay);
        bar.paint (g);
        return image;
    }
};

// The copper of the hovered control's name: red well above blue.
bool isAccentLike (juce::Colour c) { return c.getRed() > 150 && c.getRed() > c.getBlue() + 50; }

int countAccentPixels (const juce::Image& image, int fromX, int toX)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = fromX; x < toX; ++x)
            count += isAccentLike (image.getPixelAt (x, y)) ? 1 : 0;
    return count;
}

// With SPOOLWANE_TEST_PICTURES set to a folder, the painted bars are kept
// there as PNG files to be looked at.
void savePicture (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("SPOOLWANE_TEST_PICTURES", {});
    if (folder.isEmpty())
        return;
    const auto file = juce::File (folder).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out)) << file.getFullPathName();
}

class HelpBarPaintTest : public ::testing::TestWithParam<float>
{
};

TEST_P (HelpBarPaintTest, ShadeBadgeGripAndName)
{
    const auto s = GetParam();
    PaintedBar painted (s);
    const auto idle = painted.paint();

    const auto h = (float) idle.getHeight();
    const auto w = (float) idle.getWidth();
    const auto shade = underlay.interpolatedWith (juce::Colours::black, 140.0f / 255.0f);

    // Plain shade below the top line, between the text and the grip.
    const auto background = idle.getPixelAt ((int) (w - 20.0f * s), (int) (h / 2.0f));
    EXPECT_NEAR (background.getRed(), shade.getRed(), 2);
    EXPECT_NEAR (background.getBlue(), shade.getBlue(), 2);

    // The top line is tinted copper over the shade.
    const auto top = idle.getPixelAt ((int) (w - 20.0f * s), 0);
    EXPECT_GT (top.getRed(), background.getRed());
    EXPECT_GT (top.getRed() - top.getBlue(), background.getRed() - background.getBlue());

    // The badge: a solid disc, away from its letter.
    const auto d = juce::jmin (14.0f * s, 0.55f * h);
    const auto badge = idle.getPixelAt (juce::roundToInt (14.0f * s + 0.2f * d), juce::roundToInt (h / 2.0f));
    EXPECT_EQ (badge, pq::colours::textFaint);
    // and the letter near its centre column is clearly darker than the disc; a
    // thin stem at scale 1 is smoothed across two columns, so the columns either
    // side count too, and its darkest pixel is a blend rather than the ink.
    bool letterFound = false;
    const auto centreColumn = juce::roundToInt (14.0f * s + d / 2.0f);
    for (int x = centreColumn - 1; x <= centreColumn + 1; ++x)
        for (int y = juce::roundToInt (h / 2.0f - d / 4.0f); y <= juce::roundToInt (h / 2.0f + d / 4.0f); ++y)
            letterFound |= idle.getPixelAt (x, y).getBrightness() < badge.getBrightness() - 0.3f;
    EXPECT_TRUE (letterFound);

    // The grip's shortest stroke runs through this pixel's centre.
    const auto grip = idle.getPixelAt ((int) (w - 4.0f * s) - 1, (int) (h - 4.0f * s));
    EXPECT_GT (grip.getBrightness(), background.getBrightness() + 0.1f);

    // Idle shows no copper name; hovering the knob does, at the text's start.
    const auto x0 = (int) (14.0f * s + d + 10.0f * s);
    EXPECT_EQ (countAccentPixels (idle, x0, (int) w - 30), 0);

    ASSERT_TRUE (painted.bar.showHelpAt ({ 50, 50 }));
    const auto hovered = painted.paint();
    EXPECT_GT (countAccentPixels (hovered, x0, x0 + (int) (30 * s)), 0);
    EXPECT_EQ (countAccentPixels (hovered, 0, x0 - 1), countAccentPixels (idle, 0, x0 - 1));

    savePicture (hovered, "help_bar_scale" + juce::String ((int) s));
    savePicture (idle, "help_bar_idle_scale" + juce::String ((int) s));
}

INSTANTIATE_TEST_SUITE_P (Scales, HelpBarPaintTest, ::testing::Values (1.0f, 2.0f));

TEST (HelpBarPaint, LongTextStopsShortOfTheGrip)
{
    PaintedBar painted (1.0f);
    pq::setHelp (painted.knob, "A rather long control name", "An explanation far too long for a narrow help line to hold");
    painted.bar.setSize (220, 26);
    ASSERT_TRUE (painted.bar.showHelpAt ({ 50, 50 }));
    const auto image = painted.paint();
    savePicture (image, "help_bar_narrow");

    // Between the end of the text area (28 px from the edge) and the grip
    // there is only the shade.
    const auto shade = image.getPixelAt (image.getWidth() - 20, image.getHeight() / 2);
    for (int x = image.getWidth() - 27; x < image.getWidth() - 14; ++x)
        for (int y = 2; y < image.getHeight() - 2; ++y)
            ASSERT_EQ (image.getPixelAt (x, y), shade) << "at " << x << ", " << y;
}

TEST (HelpBar, LetsEveryClickThrough)
{
    pq::HelpBar bar { "idle" };
    bar.setBounds (0, 0, 200, 26);
    bool self = true, children = true;
    bar.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}
} // namespace
