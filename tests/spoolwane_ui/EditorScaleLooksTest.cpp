/*
 * Checks sizes by measuring fonts or by painting single components into images and reading the
 * pixels, without putting anything on the desktop. The tests of the whole editor take their
 * processor from the fixture, while the others need only a static function or a LookAndFeel.
 * nameButton() and chevronWidth() get at parts that have no accessor used here: the preset name's
 * button and the arrow drawn in a combo box.
 */
#include "spoolwane_ui/SpoolwaneEditor.h"

#include "../halden/controls/ControlsTestSupport.h"
#include "pq/help/HoverHelp.h"

#include <cmath>

// What grows with the editor and what must be read whole: the preset name in
// its fixed bar, the combo boxes' chevrons and the menus, and the one grip.
namespace
{
using spoolwane_ui::SpoolwaneEditor;

class EditorScaleLooks : public halden_test::WithSpoolwane
{
protected:
    // The processor belongs to the base class, which is built first, so it exists when this runs.
    // Casting to a reference throws if the processor is of another type, so a wrong fixture fails
    // at once.
    spoolwane::Spoolwane& spoolwane = dynamic_cast<spoolwane::Spoolwane&> (processor);
};

// Returns a reference and so cannot report a missing button as null; it throws, which fails the
// test with a message.
juce::Button& nameButton (SpoolwaneEditor& editor)
{
    for (auto* c : editor.getPresetBar().getChildren())
        if (c->getName() == "preset")
            return dynamic_cast<juce::Button&> (*c);
    throw std::runtime_error ("no preset name button");
}

TEST_F (EditorScaleLooks, EveryFactoryNameFitsTheBarWholeAndTheHelpLineNamesIt)
{
    SpoolwaneEditor editor (spoolwane);
    for (int program = 0; program < processor.getNumPrograms(); ++program)
    {
        processor.setCurrentProgram (program);
        // Called directly, so the button's text is current without waiting for a message.
        editor.getPresetBar().refresh();
        const auto name = processor.getProgramName (program);
        SCOPED_TRACE (name);
        auto& button = nameButton (editor);
        ASSERT_EQ (button.getButtonText(), name);

        using Name = halden::PresetBar::NameButton;
        // A width of a million sets no limit, which leaves the height alone to decide the size.
        // The real fit is measured against this natural size.
        const auto natural = Name::fitName (name, 1.0e6f, (float) button.getHeight(), true).font;
        const auto fit = Name::fitName (name, (float) button.getWidth(), (float) button.getHeight(), true);
        EXPECT_GE (fit.font.getHeight(), natural.getHeight() * Name::kSmallestNameFraction - 1e-3f);

        // Every line is whole at the chosen size, and together they are the name.
        for (const auto& part : fit.lines)
            EXPECT_LT (fit.font.getStringWidthFloat (part), (float) button.getWidth()) << "cut at 100 %: " << part;
        // Joining with one space must give back the name, so breaks fall only at spaces and no
        // word is lost.
        EXPECT_EQ (fit.lines.joinIntoString (" "), name);
        // All lines share the bar's height: in a bar 22 high, two lines can have at most 11 each.
        EXPECT_LE (fit.font.getHeight() * (float) fit.lines.size(), (float) button.getHeight());

        const auto line = pq::describeHover (&button, &editor);
        EXPECT_TRUE (line.text.contains (name)) << line.text;
    }
}

TEST (PresetNameFont, ShrinksOnlyToItsFloorThenBreaksThenCuts)
{
    using Name = halden::PresetBar::NameButton;
    const auto natural = Name::fitName ("Init", 1.0e6f, 22.0f, true).font.getHeight();
    // 200 is ample for four letters, so the natural size must be kept and the name stays on one
    // line.
    EXPECT_FLOAT_EQ (Name::fitName ("Init", 200.0f, 22.0f, true).font.getHeight(), natural);
    EXPECT_EQ (Name::fitName ("Init", 200.0f, 22.0f, true).lines.size(), 1);

    // Too narrow for the name on one line, so it breaks at the space. The hyphen in "Four-Track"
    // is not a place to break.
    const auto twoWords = Name::fitName ("Bedroom Four-Track", 53.0f, 22.0f, true);
    EXPECT_EQ (twoWords.lines, juce::StringArray ("Bedroom", "Four-Track"));
    EXPECT_GE (twoWords.font.getHeight(), natural * Name::kSmallestNameFraction);

    // With no space there is nowhere to break, so it stays on one line and its height ends exactly
    // on the floor.
    const auto oneLong = Name::fitName ("Unbreakablylongpresetname", 40.0f, 22.0f, true);
    EXPECT_EQ (oneLong.lines.size(), 1);
    EXPECT_NEAR (oneLong.font.getHeight(), natural * Name::kSmallestNameFraction, 1e-3f);
}

TEST_F (EditorScaleLooks, OnlyTheHelpBarDrawsAResizeGripAndResizingStays)
{
    SpoolwaneEditor editor (spoolwane);
    juce::ResizableCornerComponent* corner = nullptr;
    for (auto* c : editor.getChildren())
        if (auto* r = dynamic_cast<juce::ResizableCornerComponent*> (c))
            corner = r;
    ASSERT_NE (corner, nullptr) << "the corner that resizes is still there";
    EXPECT_TRUE (corner->isVisible());

    // The image starts transparent, so any painted pixel shows up as alpha above 0. Only the
    // corner is painted into it, which keeps the help bar's own grip out of the check.
    juce::Image image (juce::Image::ARGB, corner->getWidth(), corner->getHeight(), true);
    {
        juce::Graphics g (image);
        corner->paintEntireComponent (g, false);
    }
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << "JUCE's grip painted at " << x << "," << y;
}

/** The horizontal extent, in pixels, of the chevron a box draws in its right part. */
int chevronWidth (halden::LookAndFeel& look, float scale)
{
    look.uiScale = scale;
    look.uiScaleSet = true;
    juce::ComboBox box;
    box.setLookAndFeel (&look);
    box.setBounds (0, 0, 240, 52);
    juce::Image image (juce::Image::ARGB, 240, 52, true);
    {
        juce::Graphics g (image);
        box.paintEntireComponent (g, false);
    }
    // The look belongs to the caller and is used again for the next scale, so the box lets go of
    // it before it is destroyed.
    box.setLookAndFeel (nullptr);
    // These start the wrong way round so that the first bright pixel sets both. With none found
    // the result is -1 - 240 + 1 = -240, which the caller's check for more than 3 pixels catches.
    int left = 240, right = -1;
    for (int y = 0; y < 52; ++y)
        for (int x = 160; x < 240; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
            {
                left = std::min (left, x);
                right = std::max (right, x);
            }
    // Both end columns count: bright pixels from 200 to 209 give 10.
    return right - left + 1;
}

TEST (ScaledLook, ChevronsAndMenusGrowWithTheEditor)
{
    halden::LookAndFeel look;
    const auto atOne = chevronWidth (look, 1.0f);
    const auto atTwo = chevronWidth (look, 2.0f);
    ASSERT_GT (atOne, 3);
    // Widths are whole pixels, so the ratio is rarely exactly 2: 9 and 17 pixels give 1.89, which
    // is within the 0.35 allowed.
    EXPECT_NEAR ((float) atTwo / (float) atOne, 2.0f, 0.35f) << atOne << " px at 100 %, " << atTwo << " px at 200 %";

    // chevronWidth() has left uiScaleSet true on this look, so only the scale itself has to change
    // here.
    look.uiScale = 1.0f;
    const auto menuAtOne = look.getPopupMenuFont().getHeight();
    look.uiScale = 2.0f;
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 2.0f * menuAtOne);
}
} // namespace
