/*
 * Pins the look's palette, fonts and painting by asking pq::LookAndFeel directly or by rendering
 * single widgets and probing a few pixels. Stage carries most painting tests: it gives a parent
 * the look, adopts the widget, sets its bounds and returns a picture in the widget's own
 * coordinates, so probes do not depend on where the widget sits. Probe positions follow from the
 * widget sizes in each test, so a size change means working them out again. Tolerances are small
 * for flat colours and larger for gradients. Fonts and text layout are checked without painting.
 */
#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"
#include "pq/look/LookAndFeel.h"
#include "pq/look/PropertyKeys.h"
#include "pq/look/Snapshot.h"
#include "pq/look/Theme.h"
#include "PaintSupport.h"

#include <gtest/gtest.h>

namespace
{
using Scheme = juce::LookAndFeel_V4::ColourScheme;

TEST (PqLookAndFeel, SchemeAndWidgetColoursComeFromThePalette)
{
    pq::LookAndFeel look;
    const auto& scheme = look.getCurrentColourScheme();
    const struct
    {
        Scheme::UIColour id;
        juce::Colour expected;
    } schemeCases[] = { { Scheme::windowBackground, pq::colours::ink },
                        { Scheme::widgetBackground, pq::colours::surface },
                        { Scheme::menuBackground, pq::colours::raised },
                        { Scheme::outline, juce::Colour (0xff2e2f35) },
                        { Scheme::defaultFill, pq::colours::accent },
                        { Scheme::highlightedFill, pq::colours::highlightFill },
                        { Scheme::menuText, juce::Colour (0xffefe5d8) } };
    for (const auto& c : schemeCases)
    {
        SCOPED_TRACE ((int) c.id);
        EXPECT_EQ (scheme.getUIColour (c.id), c.expected);
    }

    // Asked of the look itself, so no component's own colours interfere. The comparison is exact
    // and includes alpha: the two c9783f highlights differ only there, 0x59 against 0x4c.
    const struct
    {
        int id;
        juce::Colour expected;
    } widgetCases[] = { { juce::Label::textColourId, pq::colours::textSoft },
                        { juce::TextButton::buttonOnColourId, pq::colours::accent },
                        { juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack },
                        { juce::PopupMenu::backgroundColourId, pq::colours::menuFill },
                        { juce::PopupMenu::highlightedBackgroundColourId, pq::colours::accent },
                        { juce::Slider::textBoxHighlightColourId, juce::Colour (0x59c9783f) },
                        { juce::TextEditor::highlightColourId, juce::Colour (0x4cc9783f) },
                        { juce::ScrollBar::thumbColourId, juce::Colour (0x996a5d50) },
                        { juce::TooltipWindow::outlineColourId, pq::colours::inkEdge } };
    for (const auto& c : widgetCases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (look.findColour (c.id), c.expected);
    }
}

TEST (PqLookAndFeel, DefaultSansSerifFontsMapToTheUiFaces)
{
    // Empty typefaces are enough, because the pointers are compared and no glyph is read.
    const juce::Typeface::Ptr regular = new juce::CustomTypeface(), medium = new juce::CustomTypeface(),
                              italic = new juce::CustomTypeface();
    const auto sans = [] (int style) { return juce::Font (12.0f, style); };
    // Italic wins over bold, and falls back to the regular face when its own is missing. A font
    // outside the default sans-serif family gives null.
    const struct
    {
        const char* name;
        juce::Font font;
        juce::Typeface::Ptr italicFace, expected;
    } cases[] = {
        { "plain", sans (juce::Font::plain), italic, regular },
        { "bold", sans (juce::Font::bold), italic, medium },
        { "italic", sans (juce::Font::italic), italic, italic },
        { "bold italic", sans (juce::Font::bold | juce::Font::italic), italic, italic },
        { "italic without its face", sans (juce::Font::italic), nullptr, regular },
        { "another family", juce::Font ("Some Other Face", 12.0f, juce::Font::plain), italic, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (pq::LookAndFeel::pickUiFace (c.font, regular, medium, c.italicFace), c.expected);
    }

    // A missing face leaves the choice to JUCE.
    EXPECT_EQ (pq::LookAndFeel::pickUiFace (sans (juce::Font::bold), regular, nullptr, italic), nullptr);

    pq::LookAndFeel look;
    const auto chosen = look.getTypefaceForFont (sans (juce::Font::plain));
    ASSERT_NE (chosen, nullptr);
    if (pq::uiTypeface() != nullptr)
    {
        EXPECT_EQ (chosen, pq::uiTypeface());
    }
}

TEST (PqLookAndFeel, TextButtonFontShrinksLongTextButNotBelowEight)
{
    pq::LookAndFeel look;
    juce::TextButton button;
    button.setLookAndFeel (&look);
    // The size starts at 0.52 of the button height, held between 9 and 13: 24 gives 12.48, 40
    // would give 20.8 and stops at 13, 10 would give 5.2 and rises to 9. Only text that is too
    // wide goes below 9, down to 8.
    const struct
    {
        const char* text;
        int width, height;
        float expected;
    } cases[] = { { "Ok", 100, 24, 0.52f * 24.0f }, { "Ok", 100, 40, 13.0f }, { "Ok", 100, 10, 9.0f },
                  { "A very long label that cannot fit", 30, 24, 8.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        button.setButtonText (c.text);
        button.setSize (c.width, c.height);
        EXPECT_NEAR (look.getTextButtonFont (button, c.height).getHeight(), c.expected, 0.01f);
    }

    button.setButtonText ("Medium length text");
    button.setSize (100, 24);
    const auto shrunk = look.getTextButtonFont (button, 24);
    EXPECT_LT (shrunk.getHeight(), 0.52f * 24.0f);
    EXPECT_GT (shrunk.getHeight(), 8.0f);
    // Between the limits the font is scaled until the text fills 86 percent of the width, 86 of
    // 100 pixels here.
    EXPECT_NEAR (shrunk.getStringWidthFloat (button.getButtonText()), 0.86f * 100.0f, 1.0f);
    button.setLookAndFeel (nullptr);
}

// A widget under a parent, painted through the look at scale 1.
struct Stage
{
    pq::LookAndFeel look;
    juce::Component parent;

    Stage()
    {
        parent.setSize (300, 100);
        // Only the parent gets the look; widgets find it through the parent chain once paint has
        // added them.
        parent.setLookAndFeel (&look);
    }
    // The parent borrows the look, so it is detached while both still exist.
    ~Stage() { parent.setLookAndFeel (nullptr); }

    juce::Image paint (juce::Component& widget, juce::Rectangle<int> bounds)
    {
        parent.addAndMakeVisible (widget);
        widget.setBounds (bounds);
        // JUCE only tells a component about its look when the look is set, not
        // when it is adopted; sliders rebuild their text box on that message.
        widget.sendLookAndFeelChange();
        return pq::renderSnapshot (widget, 1.0f);
    }
};

TEST (PqLookAndFeel, ToggledButtonsUseTheAccent)
{
    // The flat faces allow a difference of 1, the gradients more. Row 12 is the middle of the
    // 24-pixel button, so the copper case expects about the mean of both ends: red is (229 + 150)
    // / 2 = 189.5.
    const struct
    {
        const char* name;
        bool onDark, toggled;
        juce::Colour centre;
        int tolerance;
    } cases[] = {
        { "on dark, toggled", true, true, pq::colours::accent, 1 },
        { "on dark, off", true, false, pq::colours::raised, 1 },
        // The raised face is a gradient from raisedHigh to raisedLow; at mid-height it sits between them.
        { "raised, off", false, false, pq::colours::raisedHigh.interpolatedWith (pq::colours::raisedLow, 0.5f), 4 },
        // The copper face: 0xffe5b484 at the top to 0xff96552d at the bottom.
        { "raised, toggled", false, true, juce::Colour (0xffe5b484).interpolatedWith (juce::Colour (0xff96552d), 0.5f), 6 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh stage per case, since the dark mark stays on the parent.
        Stage stage;
        if (c.onDark)
            pq::markOnDark (stage.parent);
        juce::TextButton button;
        button.setToggleState (c.toggled, juce::dontSendNotification);
        const auto image = stage.paint (button, { 10, 10, 80, 24 });
        // Left of the (empty) label and below the sheen, in the middle of the face.
        EXPECT_COLOUR_NEAR (image.getPixelAt (20, 12), c.centre, c.tolerance);
    }
}

TEST (PqLookAndFeel, ConnectedButtonsSquareTheirJoinedCorners)
{
    Stage stage;
    juce::TextButton pill, segment;
    segment.setConnectedEdges (juce::Button::ConnectedOnLeft);
    const auto pillImage = stage.paint (pill, { 0, 0, 60, 20 });
    const auto segmentImage = stage.paint (segment, { 0, 30, 60, 20 });

    // A free button is a full pill: nothing in its corners.
    EXPECT_EQ (pillImage.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (pillImage.getPixelAt (59, 0).getAlpha(), 0);
    // Joined on the left: square there, rounded (radius 6) on the right.
    EXPECT_COLOUR_NEAR (segmentImage.getPixelAt (0, 0), pq::colours::line, 2);
    EXPECT_EQ (segmentImage.getPixelAt (59, 0).getAlpha(), 0);
    EXPECT_COLOUR_NEAR (segmentImage.getPixelAt (30, 12), pq::colours::well, 2);
}

TEST (PqLookAndFeel, ChevronButtonsDrawOnlyAnArrow)
{
    Stage stage;
    juce::TextButton back ("<");
    pq::markOnDark (stage.parent);
    const auto image = stage.paint (back, { 0, 0, 40, 40 });
    // s = 6.4: the chevron's tip sits left of the centre, its arms to the right.
    EXPECT_GT (image.getPixelAt (17, 20).getBrightness(), 0.6f);
    // On the middle row only the tip is inked, so column 26 shows the bare button face.
    EXPECT_COLOUR_NEAR (image.getPixelAt (26, 20), pq::colours::raised, 2);
}

TEST (PqLookAndFeel, SwitchTrackShowsTheToggleState)
{
    // The track is probed at a different place for each state: x 12 when on, x 28 when off, both
    // on the middle row of 24.
    const struct
    {
        bool on;
        juce::Point<int> probe;
        juce::Colour expected;
    } cases[] = { { true, { 12, 12 }, pq::colours::accent }, { false, { 28, 12 }, pq::colours::raisedHigh } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.on);
        Stage stage;
        juce::ToggleButton toggle;
        toggle.setToggleState (c.on, juce::dontSendNotification);
        const auto image = stage.paint (toggle, { 0, 0, 40, 24 });
        EXPECT_COLOUR_NEAR (image.getPixelAt (c.probe.x, c.probe.y), c.expected, 2);
    }
}

int countBrightPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    // Right and bottom are exclusive. Brightness is the strongest colour channel, so above 0.4
    // means at least 103 of 255.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getBrightness() > 0.4f ? 1 : 0;
    return count;
}

TEST (PqLookAndFeel, ComboArrowNeedsRoom)
{
    Stage stage;
    juce::ComboBox wide, narrow;
    const auto wideImage = stage.paint (wide, { 0, 0, 120, 24 });
    const auto narrowImage = stage.paint (narrow, { 0, 30, 50, 24 });

    // Both areas begin 24 pixels from the right edge, 120 - 24 = 96 and 50 - 24 = 26, so they
    // cover the same spot relative to each box.
    EXPECT_GT (countBrightPixels (wideImage, { 96, 6, 20, 12 }), 3);
    EXPECT_EQ (countBrightPixels (narrowImage, { 26, 6, 20, 12 }), 0);
    // The face is the raised -> menuFill gradient.
    EXPECT_COLOUR_NEAR (wideImage.getPixelAt (30, 11), pq::colours::raised.interpolatedWith (pq::colours::menuFill, 0.5f), 3);

    // Without the arrow the text gets the full width minus the margins.
    juce::Label label;
    // Relies on the sizes that paint gave the boxes. The narrow one has margins of 5, leaving 50 -
    // 10 = 40.
    stage.look.positionComboBoxText (narrow, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (5, 0, 40, 24));
    // Here the margins are 8 and the arrow takes 20, leaving 84.
    stage.look.positionComboBoxText (wide, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (8, 0, 120 - 16 - 20, 24));
}

TEST (PqLookAndFeel, LinearSliderFillsFromItsOrigin)
{
    // In both cases the slider is 200 pixels wide. Unipolar 0.5 fills from the left to about x
    // 100. Bipolar 0.5 is three quarters along, so the fill runs from the centre at 100 to about
    // 150: x 120 is filled and x 40, which a fill from the left would cover, is empty.
    const struct
    {
        const char* name;
        double minimum, maximum, value;
        int filledX, emptyX;
    } cases[] = { { "unipolar", 0.0, 1.0, 0.5, 40, 160 }, { "bipolar", -1.0, 1.0, 0.5, 120, 40 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Stage stage;
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        slider.setRange (c.minimum, c.maximum);
        slider.setValue (c.value, juce::dontSendNotification);
        const auto image = stage.paint (slider, { 0, 0, 200, 24 });
        EXPECT_COLOUR_NEAR (image.getPixelAt (c.filledX, 12), pq::colours::accent, 2);
        EXPECT_COLOUR_NEAR (image.getPixelAt (c.emptyX, 12), pq::colours::raisedHigh, 2);
    }
}

bool inkFree (const juce::Image& image)
{
    // Looks for alpha of exactly zero, so even the faintest edge pixel counts as ink.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

TEST (PqLookAndFeel, RotaryWithoutARoleNeedsAnEightPixelSquare)
{
    Stage stage;
    juce::Slider thin (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox),
        square (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    // The thin slider carries a role value and still leaves no ink at 6 pixels wide, while the
    // plain 40-pixel one draws.
    thin.getProperties().set (pq::keys::knobRole, 7);
    const auto thinImage = stage.paint (thin, { 0, 0, 6, 40 });
    const auto squareImage = stage.paint (square, { 0, 50, 40, 40 });

    EXPECT_TRUE (inkFree (thinImage));
    EXPECT_FALSE (inkFree (squareImage));
}

TEST (PqLookAndFeel, SliderTextBoxShowsOnlyItsNumber)
{
    Stage stage;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    slider.setRange (0.0, 100.0, 1.0);
    slider.setValue (88.0, juce::dontSendNotification);
    const auto image = stage.paint (slider, { 0, 0, 200, 24 });

    // With this style the text box is the slider's first child. Its bounds are relative to the
    // slider, as is the picture, so they can be used as pixel positions directly.
    auto* box = slider.getChildComponent (0);
    ASSERT_NE (dynamic_cast<juce::Label*> (box), nullptr);
    const auto area = box->getBounds();
    // No background or outline around the number...
    EXPECT_EQ (image.getPixelAt (area.getX() + 1, area.getY() + 1).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (area.getRight() - 1, area.getBottom() - 1).getAlpha(), 0);
    // ...and the digits in the text-box colour.
    int textPixels = 0;
    // Alpha is part of the distance, so half-covered edge pixels do not count; more than 5 solid
    // ones must be found.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            textPixels += pq::test::channelDistance (image.getPixelAt (x, y), pq::colours::textSoft) <= 8 ? 1 : 0;
    EXPECT_GT (textPixels, 5);
}

TEST (PqLookAndFeel, PopupMenuBackgroundHasAHairlineFrame)
{
    pq::LookAndFeel look;
    // On an opaque white base, a gap or translucency at the probed pixels would shift their
    // colour, and the zero tolerance below would catch it.
    auto image = pq::test::canvas (60, 40, juce::Colours::white);
    {
        juce::Graphics g (image);
        look.drawPopupMenuBackground (g, 60, 40);
    }
    EXPECT_COLOUR_NEAR (image.getPixelAt (0, 20), pq::colours::line, 0);
    EXPECT_COLOUR_NEAR (image.getPixelAt (30, 20), pq::colours::menuFill, 0);
}
} // namespace
