/*
 * Paints icon buttons into in-memory images, one icon number and state at a time, and judges them
 * by their pixels: extent, centre, colour, or difference from another picture. A probe button is
 * set up first (size, properties, enabled and toggle state), then painted, because the image is a
 * snapshot that later changes to the button do not reach. Two settings split the picture into its
 * parts: turning the iconPill property off leaves the icon without its face, and the icon number
 * pq::icons::count leaves the face without an icon. Only the click test paints nothing and works
 * through the message queue instead.
 */
#include "pq/controls/IconButton.h"
#include "pq/controls/IconPaths.h"
#include "pq/look/Colours.h"
#include "pq/look/PropertyKeys.h"
#include "pq/look/Theme.h"

#include "pq/look/PaintSupport.h"

#include <gtest/gtest.h>

namespace juce
{
// JUCE's dispatch of one queued message (juce_events): clicks arrive as posted messages.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Exposes the paint hook so a test can choose the hover and pressed flags and
// paint without the component's clip, to see anything drawn outside it.
struct Probe : pq::IconButton
{
    // The number is taken unchecked, so tests can also ask for icons beyond either end of the
    // table.
    explicit Probe (int iconNumber, int side = 40) : pq::IconButton ("probe")
    {
        icon = iconNumber;
        setSize (side, side);
    }
    using pq::IconButton::paintButton;
};

// The button painted at (margin, margin) of a transparent image with room around it.
juce::Image paintUnclipped (Probe& button, int margin, bool highlighted = false, bool down = false)
{
    // Starts fully transparent, so whatever alpha is found later came from the button. The
    // software image type keeps the pixels in plain memory, where getPixelAt can read them.
    juce::Image image (juce::Image::ARGB, button.getWidth() + 2 * margin, button.getHeight() + 2 * margin, true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    // Moves the origin without adding a clip, so a stroke that strays to negative coordinates
    // lands in the margin and can be seen. With side 40 and margin 20 the image is 80 pixels wide
    // and the button covers columns 20 to 59.
    g.setOrigin (margin, margin);
    button.paintButton (g, highlighted, down);
    return image;
}

// For colour checks: the button goes over a filled background with no room around it, so image and
// button coordinates are the same.
juce::Image paintOn (Probe& button, juce::Colour background, bool highlighted = false, bool down = false)
{
    auto image = pq::test::canvas (button.getWidth(), button.getHeight(), background);
    juce::Graphics g (image);
    button.paintButton (g, highlighted, down);
    return image;
}

// About 9 percent of 255; the comparisons are strict, so a pixel at exactly 24 still counts as
// empty.
constexpr int kVisible = 24; // alpha counted as drawn

int countDrawn (const juce::Image& image)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += image.getPixelAt (x, y).getAlpha() > kVisible ? 1 : 0;
    return n;
}

// Mean pixel position weighted by alpha, which resolves shifts smaller than a pixel. It works in
// pixel indices, so a picture centred in 60 columns gives 29.5, not 30. A blank image divides zero
// by zero and yields NaN, which fails the EXPECT_NEAR checks made on it.
juce::Point<double> alphaCentroid (const juce::Image& image)
{
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto a = image.getPixelAt (x, y).getAlpha();
            sum += a;
            sx += a * x;
            sy += a * y;
        }
    return { sx / sum, sy / sum };
}

// Indexed by icon number, so the order must follow the numbers in pq::icons. The names also become
// test name suffixes, where GoogleTest accepts only letters, digits and underscores.
const char* const kIconNames[] = { "undo", "redo", "up",    "down",   "left", "right", "save",
                                   "dice", "info", "power", "folder", "plus", "close" };
// Catches an icon added without a name, but not two names in the wrong order.
static_assert (std::size (kIconNames) == pq::icons::count);

class EachIcon : public ::testing::TestWithParam<int>
{
};

TEST_P (EachIcon, DrawsInsideItsIconAreaOnly)
{
    constexpr int side = 40, margin = 20;
    Probe button (GetParam(), side);
    // The face would fill pixels outside the icon area and fail the test.
    button.getProperties().set (pq::keys::iconPill, false);
    const auto image = paintUnclipped (button, margin);

    // The icon area is the button square inset by 0.22 of its side; strokes may
    // reach half their width (plus a pixel of smoothing) beyond it.
    const auto stroke = 0.075f * side;
    // For side 40 the inset is 8.8, leaving 8.8 to 31.2; half the 3 pixel stroke plus one widens
    // that to 6.3 to 33.7, and the margin shifts it to 26.3 to 53.7. Judged by their centres,
    // columns and rows 26 to 53 are allowed.
    const auto allowed = juce::Rectangle<float> (0.0f, 0.0f, side, side)
                             .reduced (0.22f * side)
                             .expanded (stroke / 2.0f + 1.0f)
                             .translated ((float) margin, (float) margin);
    int inside = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (image.getPixelAt (x, y).getAlpha() <= kVisible)
                continue;
            // An ASSERT, so the first stray pixel ends the test instead of reporting hundreds.
            ASSERT_TRUE (allowed.contains ((float) x + 0.5f, (float) y + 0.5f)) << "pixel at " << x << ", " << y;
            ++inside;
        }
    // Even the sparsest icon (a chevron) covers a good part of a stroke's length.
    EXPECT_GT (inside, 30);
}

TEST_P (EachIcon, DiffersFromEveryOtherIcon)
{
    Probe button (GetParam());
    button.getProperties().set (pq::keys::iconPill, false);
    const auto mine = paintUnclipped (button, 0);
    for (int other = 0; other < pq::icons::count; ++other)
    {
        if (other == GetParam())
            continue;
        SCOPED_TRACE (kIconNames[other]);
        Probe otherButton (other);
        otherButton.getProperties().set (pq::keys::iconPill, false);
        const auto theirs = paintUnclipped (otherButton, 0);
        int differing = 0;
        // Counts pixels whose alpha differs by more than half the range, so slightly different
        // edge smoothing does not pass for a different icon.
        for (int y = 0; y < mine.getHeight(); ++y)
            for (int x = 0; x < mine.getWidth(); ++x)
                differing += std::abs (mine.getPixelAt (x, y).getAlpha() - theirs.getPixelAt (x, y).getAlpha()) > 128;
        // Undo and redo share most of their arc; the arrowheads alone set them apart.
        EXPECT_GT (differing, 10);
    }
}

// Range leaves out its end value, so the last icon tested is count - 1.
INSTANTIATE_TEST_SUITE_P (IconButton, EachIcon, ::testing::Range (0, (int) pq::icons::count),
                          [] (const auto& info) { return std::string (kIconNames[info.param]); });

TEST (IconButton, PairedIconsAreMirrorImages)
{
    const struct
    {
        int icon, mirror;
        bool horizontal;
    } pairs[] = { { pq::icons::undo, pq::icons::redo, true },
                  { pq::icons::left, pq::icons::right, true },
                  { pq::icons::up, pq::icons::down, false } };
    for (const auto& p : pairs)
    {
        SCOPED_TRACE (kIconNames[p.icon]);
        Probe a (p.icon), b (p.mirror);
        a.getProperties().set (pq::keys::iconPill, false);
        b.getProperties().set (pq::keys::iconPill, false);
        const auto imageA = paintUnclipped (a, 0);
        const auto imageB = paintUnclipped (b, 0);
        const auto n = imageA.getWidth();
        int worst = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                // Mirrors the column or the row, never both: in a 40 pixel image column 0 is
                // compared with column 39.
                const auto mx = p.horizontal ? n - 1 - x : x;
                const auto my = p.horizontal ? y : n - 1 - y;
                worst = std::max (worst, std::abs (imageA.getPixelAt (x, y).getAlpha()
                                                   - imageB.getPixelAt (mx, my).getAlpha()));
            }
        // Anti-aliasing samples mirrored edges a little differently.
        EXPECT_LE (worst, 40);
        // Two blank images would mirror each other perfectly, so the icon must also have drawn
        // something.
        EXPECT_GT (countDrawn (imageA), 30);
    }
}

// Tries the first number past the end, one far beyond it and a negative one. The face-only probes
// in the tests below rely on count drawing no icon.
TEST (IconButton, NumbersBeyondTheTableDrawNoIcon)
{
    for (const auto number : { (int) pq::icons::count, 40, -1 })
    {
        SCOPED_TRACE (number);
        Probe bare (number);
        bare.getProperties().set (pq::keys::iconPill, false);
        EXPECT_EQ (countDrawn (paintUnclipped (bare, 0)), 0);

        // With its face, such a button is the face alone.
        Probe faced (number);
        EXPECT_GT (countDrawn (paintUnclipped (faced, 0)), 600);
    }
}

TEST (IconButton, OblongButtonCentresItsSquare)
{
    const struct
    {
        int width, height;
    } cases[] = { { 60, 30 }, { 30, 60 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        Probe button (pq::icons::plus);
        button.setSize (c.width, c.height);
        button.getProperties().set (pq::keys::iconPill, false);
        const auto image = paintUnclipped (button, 0);
        // The plus is symmetric about the centre of its square.
        const auto centre = alphaCentroid (image);
        // The half pixel is there because the centroid is in pixel indices: a width of 60 expects
        // 29.5.
        EXPECT_NEAR (centre.x, c.width / 2.0 - 0.5, 0.05);
        EXPECT_NEAR (centre.y, c.height / 2.0 - 0.5, 0.05);
        // and spans 0.56 x the shorter side, with round ends half a stroke beyond.
        int left = c.width, right = -1;
        // Scans the centre row, along the horizontal bar of the plus. If nothing is drawn there,
        // the starting values give a span of minus the width, which fails below.
        for (int x = 0; x < c.width; ++x)
            if (image.getPixelAt (x, c.height / 2).getAlpha() > 128)
            {
                left = std::min (left, x);
                right = std::max (right, x);
            }
        // The shorter side is 30 in both cases: 11.76 plus a stroke of 2.25 gives 14.01, so
        // measured spans of 13 to 15 pixels pass.
        const auto expectedSpan = 0.7 * 0.56 * 30.0 + 0.075 * 30.0; // 1.4 F plus a stroke width
        EXPECT_NEAR (right - left + 1, expectedSpan, 1.5);
    }
}

TEST (IconButton, FaceOnlyForLargerButtonsOffTheDarkHeader)
{
    const struct
    {
        const char* name;
        int side;
        juce::var pill; // void: key absent
        bool onDark;
        bool face;
    } cases[] = {
        { "20 pixels", 20, {}, false, false },
        { "24 pixels", 24, {}, false, true },
        { "24 pixels, pill asked for", 24, true, false, true },
        { "24 pixels, pill turned off", 24, false, false, false },
        { "24 pixels on the dark header", 24, {}, true, false },
        { "40 pixels on the dark header", 40, {}, true, false },
    };
    const auto background = juce::Colour (0xff404040);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Probe button (pq::icons::count, c.side); // face only, no icon
        // Setting a void value would still add the key, and the absent key is the case being
        // tested.
        if (! c.pill.isVoid())
            button.getProperties().set (pq::keys::iconPill, c.pill);
        if (c.onDark)
            pq::markOnDark (button);
        const auto image = paintOn (button, background);
        const auto centre = image.getPixelAt (c.side / 2, c.side / 2);
        if (c.face)
            EXPECT_COLOUR_NEAR (centre, pq::colours::raisedHigh.interpolatedWith (pq::colours::iconFace, 0.5f), 3);
        else
            EXPECT_COLOUR_NEAR (centre, background, 0);
        // The static query has to agree with what was really painted.
        EXPECT_EQ (pq::IconButton::hasFace (button, (float) c.side), c.face);
    }
}

TEST (IconButton, PressedFaceTurnsIntoAWell)
{
    Probe button (pq::icons::count, 40);
    const auto background = juce::Colours::black;
    const auto raised = paintOn (button, background, false, false);
    const auto pressed = paintOn (button, background, false, true);
    // Just inside the outline at the top and bottom of the circle.
    const auto top = [] (const juce::Image& i) { return i.getPixelAt (20, 4); };
    // Row 35 mirrors row 4 in a 40 pixel image (39 - 4).
    const auto bottom = [] (const juce::Image& i) { return i.getPixelAt (20, 35); };
    EXPECT_GT (top (raised).getBrightness(), bottom (raised).getBrightness());
    EXPECT_LT (top (pressed).getBrightness(), bottom (pressed).getBrightness());
    EXPECT_COLOUR_NEAR (top (pressed), pq::colours::iconWell, 3);
    EXPECT_COLOUR_NEAR (bottom (pressed), pq::colours::iconFaceHigh, 3);
}

TEST (IconButton, OutlineWarmsUnderThePointer)
{
    Probe button (pq::icons::count, 40);
    const auto normal = paintOn (button, juce::Colours::black, false);
    const auto hover = paintOn (button, juce::Colours::black, true);
    // The outline's leftmost point, on the centre line.
    EXPECT_GT (hover.getPixelAt (1, 20).getRed(), normal.getPixelAt (1, 20).getRed() + 20);
}

TEST (IconButton, PressedIconMovesDownHalfAPixel)
{
    for (const auto pill : { true, false })
    {
        SCOPED_TRACE (pill ? "with face" : "without face");
        Probe button (pq::icons::plus, 40);
        button.getProperties().set (pq::keys::iconPill, pill);
        // Only the icon: the face is painted, then its pixels are cancelled out
        // by comparing against a face-only button in the same state.
        const auto iconOnly = [&] (bool down)
        {
            // Painted in the same pressed state as the button, since the face itself changes when
            // pressed and would otherwise show up in the difference.
            Probe face (pq::icons::count, 40);
            face.getProperties().set (pq::keys::iconPill, pill);
            const auto withIcon = paintUnclipped (button, 0, false, down);
            const auto bare = paintUnclipped (face, 0, false, down);
            juce::Image diff (juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                {
                    const auto d = std::abs (withIcon.getPixelAt (x, y).getRed() - bare.getPixelAt (x, y).getRed());
                    // Stores the difference as alpha, the channel alphaCentroid weighs by.
                    diff.setPixelAt (x, y, juce::Colours::white.withAlpha ((juce::uint8) d));
                }
            return diff;
        };
        const auto up = alphaCentroid (iconOnly (false));
        const auto down = alphaCentroid (iconOnly (true));
        EXPECT_NEAR (down.y - up.y, 0.5, 0.1);
        EXPECT_NEAR (down.x - up.x, 0.0, 0.05);
    }
}

TEST (IconButton, IconColourFollowsStateAndSurface)
{
    // The disabled rows also set toggled or highlighted in places, which pins down that being
    // disabled wins over both.
    const struct
    {
        const char* name;
        bool onDark, enabled, parentEnabled, toggled, highlighted;
        juce::Colour expected;
    } cases[] = {
        { "on dark", true, true, true, false, false, pq::colours::cream },
        { "on dark, hovered", true, true, true, false, true, juce::Colours::white },
        { "on dark, toggled", true, true, true, true, false, juce::Colours::white },
        { "on dark, disabled", true, false, true, false, false, pq::colours::textFaint.withAlpha ((juce::uint8) 0x66) },
        { "on dark, parent disabled", true, true, false, true, true,
          pq::colours::textFaint.withAlpha ((juce::uint8) 0x66) },
        { "off dark", false, true, true, false, false, pq::colours::textSoft },
        { "off dark, hovered", false, true, true, false, true, pq::colours::cream },
        { "off dark, toggled", false, true, true, true, false, pq::colours::cream },
        { "off dark, disabled", false, false, true, true, false,
          pq::colours::textDisabled.withAlpha ((juce::uint8) 0x80) },
    };
    const auto background = juce::Colour (0xff202020);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Declared before the button so it is destroyed after it; adding a child does not hand
        // over ownership.
        juce::Component parent;
        Probe button (pq::icons::plus, 60);
        parent.setSize (60, 60);
        parent.addAndMakeVisible (button);
        button.getProperties().set (pq::keys::iconPill, false);
        // Marks the parent, not the button, so the button has to find the dark surface through its
        // ancestors.
        if (c.onDark)
            pq::markOnDark (parent);
        button.setEnabled (c.enabled);
        parent.setEnabled (c.parentEnabled);
        button.setToggleState (c.toggled, juce::dontSendNotification);

        EXPECT_EQ (button.iconColour (c.highlighted), c.expected);
        // The middle of the plus is fully covered by both strokes.
        const auto image = paintOn (button, background, c.highlighted);
        // A see-through expected colour is blended first: alpha 0x66 is 102 of 255, so 40 percent
        // icon colour over the background. At side 60 the stroke is 4.5 pixels wide, which covers
        // pixel 30 completely.
        EXPECT_COLOUR_NEAR (image.getPixelAt (30, 30), pq::test::blend (background, c.expected), 2);
    }
}

TEST (IconButton, ClickingCallsOnClick)
{
    pq::IconButton button ("undo");
    button.icon = pq::icons::undo;
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    button.triggerClick();
    // triggerClick only posts a message, so the queue must be run before counting. The loop ends
    // when nothing is pending, and the limit of 100 keeps a queue that refills itself from hanging
    // the test.
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (button.getName(), "undo");
}
} // namespace
