/*
 * Computes the editor's layout from its spec and compares it with fixed numbers, without creating
 * an editor or a window. Positions are in layout units at scale 1, and only the painting test
 * multiplies them by a scale. Each test computes its own layout, so they share no state and can
 * run in any order. A deliberate change to the spec means new numbers here.
 */
#include "spoolwane_ui/EditorLayout.h"

#include "pq/layout/Compute.h"

#include <gtest/gtest.h>

namespace
{
// One row of the table below; bounds are x, y, width and height in unscaled layout units.
struct ExpectedCell
{
    const char* name;
    juce::Rectangle<float> bounds;
    pq::layout::CellKind kind;
};

TEST (EditorLayout, TwoBandsOfTwoSectionsIn592By408)
{
    const auto layout = pq::layout::compute (spoolwane_ui::makeLayoutSpec());
    // The picture test in EditorMenusTest.cpp scales its editor from the same 592 by 408, so a new
    // size has to be changed there too.
    EXPECT_EQ (layout.width, 592);
    EXPECT_EQ (layout.height, 408);
    EXPECT_TRUE (layout.errors.isEmpty()) << layout.errors.joinIntoString ("\n");

    using pq::layout::CellKind;
    // The leftover 2 goes to the first band, so the Tape section has 14 of slack and its knobs sit 7 lower.
    const ExpectedCell cells[] = {
        { "pitch", { 24, 72, 448, 48 }, CellKind::view },     { "wow", { 24, 127, 112, 104 }, CellKind::knob },
        { "drive", { 360, 127, 112, 104 }, CellKind::knob },  { "speed", { 504, 72, 64, 48 }, CellKind::view },
        { "time", { 504, 120.5f, 64, 76 }, CellKind::knob },  { "running", { 508, 205.5f, 56, 24 }, CellKind::button },
        { "profile", { 28, 307, 120, 26 }, CellKind::choice }, { "noise", { 152, 282, 64, 76 }, CellKind::knob },
        { "crush", { 344, 282, 64, 76 }, CellKind::knob },    { "mix", { 440, 282, 64, 76 }, CellKind::knob },
        { "output", { 504, 282, 64, 76 }, CellKind::knob },
    };
    for (const auto& c : cells)
    {
        SCOPED_TRACE (c.name);
        const auto* cell = layout.find (c.name);
        // Fatal, because the lines below dereference the cell.
        ASSERT_NE (cell, nullptr);
        // Exact comparison works here because the expected numbers are whole or end in .5, which a
        // float holds exactly.
        EXPECT_EQ (cell->bounds, c.bounds);
        EXPECT_EQ (cell->kind, c.kind);
        EXPECT_EQ (cell->colour, -1);
    }
}

TEST (EditorLayout, SectionsListTheirControlsAndDice)
{
    const auto layout = pq::layout::compute (spoolwane_ui::makeLayoutSpec());
    const struct
    {
        const char* id;
        const char* title;
        juce::StringArray cells;
    } expected[] = {
        { "tape", "Tape", { "pitch", "wow", "flutter", "dropout", "drive" } },
        { "motor", "Motor", { "speed", "time", "running" } },
        { "profile-section", "Profile", { "profile", "noise", "width", "bias", "crush" } },
        { "output-section", "Output", { "mix", "output" } },
    };
    // Fatal, because the loop indexes layout.sections by the length of the expected table.
    ASSERT_EQ (layout.sections.size(), std::size (expected));
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& e = expected[i];
        const auto& s = layout.sections[i];
        SCOPED_TRACE (e.id);
        EXPECT_EQ (s.id, e.id);
        EXPECT_EQ (s.title, e.title);
        // The order counts as well as the content: the same names in another order would fail.
        EXPECT_EQ (s.cells, e.cells);
        // The id and the suffix make the cell's name, so "tape" gives "tape$dice", the same name
        // readingOrder() in the keyboard test uses to find the button.
        EXPECT_EQ (s.diceCell, juce::String (e.id) + "$dice");
        EXPECT_NE (layout.find (s.diceCell), nullptr);
    }
    // Tape ends at 48 + 202 = 250, and Output starts at 258, which leaves 8 between the bands.
    // Output ends at 428 + 152 = 580, 12 short of the full 592, matching the 12 to the left of
    // Tape.
    EXPECT_EQ (layout.sections[0].bounds, juce::Rectangle<float> (12, 48, 472, 202));
    EXPECT_EQ (layout.sections[3].bounds, juce::Rectangle<float> (428, 258, 152, 112));
}
} // namespace

namespace
{
TEST (EditorLayout, PaintsAPanelPerSection)
{
    const auto layout = pq::layout::compute (spoolwane_ui::makeLayoutSpec());
    const float scale = 1.5f;
    // At 1.5 the image is 888 by 612 pixels.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (layout.width * scale),
                       juce::roundToInt (layout.height * scale), true);
    juce::Graphics g (image);
    // A known background: a pixel that is no longer black shows that something was painted there.
    g.fillAll (juce::Colours::black);
    layout.paint (g, scale, {});

    for (const auto& section : layout.sections)
    {
        SCOPED_TRACE (section.id);
        // The point is moved 8 units below the centre before scaling. For Tape the centre is (248,
        // 149), so the point is (248, 157), or (372, 235.5) in the image, read at pixel (372,
        // 235).
        const auto centre = (section.bounds.getCentre() + juce::Point<float> (0, 8)) * scale;
        EXPECT_NE (image.getPixelAt ((int) centre.x, (int) centre.y), juce::Colours::black);
    }
    EXPECT_EQ (image.getPixelAt (4, 4), juce::Colours::black) << "the header band is left to the editor";

    // Cell outlines, only for the picture written below.
    g.setColour (juce::Colours::cyan.withAlpha (0.5f));
    // Drawn after the pixel checks, because an outline could colour a point that is sampled there.
    for (const auto& cell : layout.cells)
        g.drawRect (cell.bounds * scale, 1.0f);

    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("spoolwane-layout.png");
    // A juce::FileOutputStream writes on from the end of an existing file, so an old picture has
    // to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}
} // namespace
