/*
 * Checks how Result::place puts a component at the cell of a given name: the cell's edges are
 * scaled and rounded to whole pixels, the result is moved into the coordinates of the component's
 * parent, and a slider may receive its column's colour. The tests build a Result by hand from a
 * few cells, without running the layout, then call place and read back the bounds or properties.
 */
#include "LayoutTestSupport.h"

#include "pq/look/Colours.h"
#include "pq/look/PropertyKeys.h"
#include "support/NullProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
using namespace layout_test;

// Keeps the cells in the order given, which matters when a name occurs twice.
Result resultWith (std::vector<Cell> cells)
{
    Result result;
    result.cells = std::move (cells);
    return result;
}

struct PlaceCase
{
    const char* what;
    juce::Rectangle<float> cell;
    float scale;
    juce::Rectangle<int> expected;
};

TEST (Place, ScalesAndRoundsTheEdges)
{
    // Each edge is scaled and rounded by itself, and the size is what lies between. For { 0.5,
    // 1.5, 1, 1 } the x edges 0.5 and 1.5 go to 0 and 2, while the y edges 1.5 and 2.5 both go to
    // 2: 2 wide, 0 high. At scale 1.5, the top 120.5 becomes 180.75, then 181, and the bottom
    // 196.5 becomes 294.75, then 295: 114 high.
    const PlaceCase cases[] = {
        { "natural size", { 24, 127, 112, 104 }, 1.0f, { 24, 127, 112, 104 } },
        { "twice the size", { 24, 127, 112, 104 }, 2.0f, { 48, 254, 224, 208 } },
        { "halves round to even", { 504, 120.5f, 64, 76 }, 1.0f, { 504, 120, 64, 76 } },
        { "edges rounded, not the size", { 0.5f, 1.5f, 1, 1 }, 1.0f, { 0, 2, 2, 0 } },
        { "fractional scale", { 504, 120.5f, 64, 76 }, 1.5f, { 756, 181, 96, 114 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = resultWith ({ Cell { "c", c.cell, RowStyle::strip, CellKind::knob, -1 } });
        juce::Component component;
        result.place (component, "c", c.scale);
        EXPECT_EQ (component.getBounds(), c.expected);
    }
}

TEST (Place, FirstCellOfANameWinsAndAMissingCellHides)
{
    const auto result = resultWith ({ Cell { "c", { 1, 2, 3, 4 }, RowStyle::strip, CellKind::knob, -1 },
                                      Cell { "c", { 10, 20, 30, 40 }, RowStyle::strip, CellKind::knob, -1 } });
    juce::Component component;
    result.place (component, "c", 1.0f);
    EXPECT_EQ (component.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    // The component still has the bounds from the call above, so this also shows that a missing
    // name resets them instead of leaving them alone.
    result.place (component, "missing", 1.0f);
    EXPECT_EQ (component.getBounds(), juce::Rectangle<int>());
}

TEST (Place, SlidersInColouredColumnsGetTheColumnsArcColour)
{
    // The same name twice: the colour comes from the first coloured cell, the bounds from the first cell.
    const auto result = resultWith ({ Cell { "plain", { 0, 0, 10, 10 }, RowStyle::small, CellKind::knob, -1 },
                                      Cell { "tinted", { 0, 0, 10, 10 }, RowStyle::small, CellKind::knob, -1 },
                                      Cell { "tinted", { 0, 0, 10, 10 }, RowStyle::small, CellKind::knob, 4 } });
    // A property that was not set reads as a void var, which marks a component as untouched in the
    // checks below.
    const auto arcOf = [] (juce::Component& c) { return c.getProperties()[pq::keys::arcColour]; };
    // The cast is needed because juce::var has no constructor for the unsigned value that getARGB
    // returns.
    const juce::var expected ((int) pq::columnColour (4).getARGB());

    juce::Slider slider;
    result.place (slider, "tinted", 1.0f);
    EXPECT_EQ (arcOf (slider), expected);

    juce::Component knob;
    juce::Label caption;
    juce::Slider inner;
    // The label goes in first, so the slider is found only if children of other types are passed
    // over.
    knob.addChildComponent (caption);
    knob.addChildComponent (inner);
    result.place (knob, "tinted", 1.0f);
    EXPECT_EQ (arcOf (inner), expected) << "a control's first slider child is tinted";
    EXPECT_TRUE (arcOf (knob).isVoid());

    juce::Slider untouched;
    result.place (untouched, "plain", 1.0f);
    EXPECT_TRUE (arcOf (untouched).isVoid()) << "slots outside columns leave the slider alone";
}

/** The least a processor needs to give an editor to attach to. */
using test_support::NullProcessor;

// The base class has a protected constructor, so a subclass is needed to create an editor at all.
struct NullEditor : juce::AudioProcessorEditor
{
    explicit NullEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) {}
};

TEST (Place, ControlsInNestedPanelsGetTheCellInThePanelsCoordinates)
{
    // Declared before the editor, which keeps a reference to it and so has to be destroyed first.
    NullProcessor processor;
    NullEditor editor (processor);
    editor.setBounds (0, 0, 600, 400);
    juce::Component panel, inPanel, direct;
    editor.addAndMakeVisible (panel);
    editor.addAndMakeVisible (direct);
    panel.setBounds (100, 50, 300, 200);
    panel.addAndMakeVisible (inPanel);

    const auto result = resultWith ({ Cell { "c", { 120, 60, 10, 10 }, RowStyle::strip, CellKind::knob, -1 } });
    // The cell's corner (120, 60) is scaled to (240, 120), then the panel's position (100, 50) is
    // subtracted, giving (140, 70). The panel's position is already in pixels and is not scaled.
    result.place (inPanel, "c", 2.0f);
    EXPECT_EQ (inPanel.getBounds(), juce::Rectangle<int> (140, 70, 20, 20));
    result.place (direct, "c", 2.0f);
    EXPECT_EQ (direct.getBounds(), juce::Rectangle<int> (240, 120, 20, 20));
}

} // namespace
