/*
 * Lays out a grid of icon buttons, one column per icon and one row per look, and renders it to PNG
 * files for a person to inspect. Sheet builds the whole picture in its constructor, so a finished
 * object goes straight to the snapshot code. The upper rows are children of the sheet, the lower
 * ones of a dark panel. The test asserts only that the files could be written; a wrong-looking
 * icon does not fail it.
 */
#include "pq/controls/IconButton.h"
#include "pq/controls/IconPaths.h"
#include "pq/look/Colours.h"
#include "pq/look/Drawing.h"
#include "pq/look/PropertyKeys.h"
#include "pq/look/Snapshot.h"
#include "pq/look/Theme.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Every icon in every state, for eyes rather than asserts: set
// PQ_CONTROLS_GALLERY to a folder to have the sheet written there at scale 1 and 2.
namespace
{
constexpr int kCell = 40;
constexpr int kRows = 6;
constexpr int kDarkRow = 3; // rows from here on sit on the dark header

struct Sheet : juce::Component
{
    std::vector<std::unique_ptr<pq::IconButton>> buttons;

    Sheet()
    {
        setSize (kCell * pq::icons::count + 16, kCell * kRows + 16);
        addAndMakeVisible (dark);
        dark.setBounds (0, 8 + kDarkRow * kCell, getWidth(), (kRows - kDarkRow) * kCell);
        pq::markOnDark (dark);

        for (int row = 0; row < kRows; ++row)
            for (int icon = 0; icon < pq::icons::count; ++icon)
            {
                auto& b = *buttons.emplace_back (std::make_unique<pq::IconButton> ("icon"));
                b.icon = icon;
                const auto x = 8 + icon * kCell;
                const auto y = 8 + row * kCell;
                // Rows: face, face hovered, small without face; on dark: plain, hovered, disabled.
                const auto side = row == 2 ? 20 : 28;
                // Centres the button in its 40-pixel cell: a side of 28 leaves 6 around it, a side
                // of 20 leaves 10.
                const auto inset = (kCell - side) / 2;
                if (row < kDarkRow)
                {
                    addAndMakeVisible (b);
                    b.setBounds (x + inset, y + inset, side, side);
                }
                else
                {
                    dark.addAndMakeVisible (b);
                    // Bounds are relative to the parent. The panel starts at x 0, so x keeps the
                    // margin of 8, but its top already includes the margin and the rows above: row
                    // 4 gets y = 6 + 40 = 46 here, which is 174 on the sheet.
                    b.setBounds (x + inset, inset + (row - kDarkRow) * kCell, side, side);
                }
                if (row == 1 || row == 4)
                    b.setState (juce::Button::buttonOver);
                if (row == 5)
                    b.setEnabled (false);
            }
    }

    void paint (juce::Graphics& g) override { g.fillAll (pq::colours::surface); }

    struct Dark : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff07080a)); }
    } dark;
};

TEST (IconGallery, WritesTheSheet)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("PQ_CONTROLS_GALLERY", {});
    if (folder.isEmpty())
        GTEST_SKIP() << "set PQ_CONTROLS_GALLERY to a folder to write the pictures";
    Sheet sheet;
    for (const auto scale : { 1.0f, 2.0f })
    {
        // The cast drops the decimals, so a scale of 1.5 would overwrite the picture for 1.
        const auto file = juce::File (folder).getChildFile ("icons@" + juce::String ((int) scale) + "x.png");
        EXPECT_TRUE (pq::writePng (pq::renderSnapshot (sheet, scale), file)) << file.getFullPathName();
    }
}
} // namespace
