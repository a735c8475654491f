/*
 * Draws one board of knobs in different roles, values, preview states and vary ranges and writes
 * it as PNG files. The board's constructor does the work: it creates the knobs on one processor,
 * places them from left to right in rows, and then sizes itself to fit them. The test builds the
 * board only when the environment variable names a folder, and otherwise skips. The one thing
 * asserted about a picture is that it could be written.
 */
#include "KnobTestSupport.h"

#include "halden/controls/Knob.h"
#include "halden/look/LookAndFeel.h"
#include "pq/look/Colours.h"
#include "pq/look/PropertyKeys.h"
#include "pq/look/Snapshot.h"

#include <gtest/gtest.h>

// Pictures of the knobs for eyes rather than asserts: set HALDEN_KNOB_GALLERY
// to a folder to have them written there at scale 1 and 2.
namespace
{
struct Board : juce::Component
{
    explicit Board (halden::BaseProcessor& processor)
    {
        setLookAndFeel (&look);
        constexpr auto standard = pq::KnobRole::standard, medium = pq::KnobRole::medium, small = pq::KnobRole::small;
        const struct
        {
            const char* id;
            pq::KnobRole role;
            float value; // normalised
            int preview;
            float vary;
        } cells[] = {
            { "wow", standard, 0.15f, 0, 0.0f },   { "flutter", standard, 0.6f, 1, 0.0f },
            { "drive", standard, 0.9f, 0, 0.25f }, { "output", standard, 0.85f, 3, 0.0f },
            { "noise", medium, 0.0f, 0, 0.0f },    { "bias", medium, 0.45f, 2, 0.1f },
            { "time", medium, 1.0f, 1, 0.0f },     { "crush", small, 0.3f, 0, 0.0f },
            { "mix", small, 1.0f, 3, 0.0f },       { "width", small, 0.7f, 0, 0.3f },
            { "dropout", small, 0.5f, 0, 0.0f },
        };
        int x = 8, y = 8, column = 0;
        for (const auto& cell : cells)
        {
            auto& knob = *knobs.add (new halden::Knob (processor, cell.id, {}));
            // The role comes before the metrics are read, so that the bounds below use the cell
            // size belonging to that role.
            knob.setRole (cell.role);
            const auto& m = *knob.metrics;
            knob.setBounds (x, y, (int) m.cellWidth, (int) m.cellHeight);
            // The table holds positions along the travel from 0 to 1, which the slider turns into
            // its own units. Notifying synchronously also passes the value on to whatever the
            // slider is bound to.
            knob.slider.setValue (knob.slider.proportionOfLengthToValue (cell.value), juce::sendNotificationSync);
            knob.slider.getProperties().set (pq::keys::knobPreviewState, cell.preview);
            if (cell.vary > 0.0f)
                knob.slider.setRange (cell.vary);
            knob.slider.update();
            addAndMakeVisible (knob);
            x += (int) m.cellWidth + 8;
            // Four cells make a row. The eleven cells in the table leave three in the last row, so
            // the disabled knob takes the fourth place there.
            if (++column % 4 == 0)
                x = 8, y += (int) m.cellHeight + 12;
        }
        auto& disabled = *knobs.add (new halden::Knob (processor, "mix", {}));
        disabled.setRole (standard);
        disabled.setBounds (x, y, 112, 104);
        disabled.setEnabled (false);
        addAndMakeVisible (disabled);
        // Compact rows: no value pill, the name (or, previewed, the value) in the label row.
        x += 120;
        for (const auto preview : { 0, 1 })
        {
            auto& compact = *knobs.add (new halden::Knob (processor, preview == 0 ? "wow" : "time", {}));
            compact.setRole (medium);
            // The metrics are changed after the role is set and before setBounds, so the layout
            // that setBounds triggers already uses the compact sizes.
            compact.metrics->valueHeight = 0.0f;
            compact.metrics->cellHeight = 70.0f;
            compact.slider.getProperties().set (pq::keys::knobPreviewState, preview);
            compact.setBounds (x, y, 84, 70);
            addAndMakeVisible (compact);
            x += 92;
        }
        // An empty rectangle adds nothing to a union, so the result covers just the knobs. Adding
        // 8 on the right and below repeats the margin at which x and y began.
        juce::Rectangle<int> used;
        for (auto* knob : knobs)
            used = used.getUnion (knob->getBounds());
        setSize (used.getRight() + 8, used.getBottom() + 8);
    }

    // The look is a member and is gone before the Component base is destroyed, so the pointer to
    // it has to be cleared here.
    ~Board() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (pq::colours::panelLow); }

    // Declared before the knobs, so it is destroyed after them and they can use it until they are
    // gone.
    halden::LookAndFeel look;
    juce::OwnedArray<halden::Knob> knobs;
};

TEST (KnobGallery, WritesPicturesWhenAsked)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("HALDEN_KNOB_GALLERY", {});
    if (folder.isEmpty())
        GTEST_SKIP() << "set HALDEN_KNOB_GALLERY to a folder to get pictures";

    auto processor = halden_test::makeSpoolwane();
    ASSERT_NE (processor, nullptr);
    Board board (*processor);
    for (const auto scale : { 1.0f, 2.0f })
        EXPECT_TRUE (pq::writePng (pq::renderSnapshot (board, scale),
                                   juce::File (folder).getChildFile ("knobs@" + juce::String ((int) scale) + ".png")));
}
} // namespace
