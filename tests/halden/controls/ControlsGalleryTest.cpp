#include "halden/controls/ParamButton.h"
#include "halden/controls/ParamChoice.h"
#include "halden/look/LookAndFeel.h"
#include "pq/look/Colours.h"
#include "pq/look/Snapshot.h"

#include "ControlsTestSupport.h"

// The parameter controls as an editor shows them, for eyes rather than
// asserts: set PQ_CONTROLS_GALLERY to a folder to have them written there at
// scale 1 and 2.
namespace
{
struct Sheet : juce::Component
{
    explicit Sheet (halden::BaseProcessor& processor)
        : on (processor, "running", {}), off (processor, "running", "Motor"), choice (processor, "profile"),
          small (processor, "profile")
    {
        setLookAndFeel (&look);
        for (auto* c : std::initializer_list<juce::Component*> { &on, &off, &choice, &small })
            addAndMakeVisible (c);
        // Two buttons on one parameter: unhook the second's state for the picture.
        off.setClickingTogglesState (false);
        off.setToggleState (false, juce::dontSendNotification);
        on.setBounds (16, 16, 100, 28);
        off.setBounds (132, 16, 100, 28);
        choice.setBounds (16, 60, 160, 60);
        small.setBounds (192, 72, 120, 30);
        setSize (328, 136);
    }
    ~Sheet() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (pq::colours::surface); }

    halden::LookAndFeel look;
    halden::ParamButton on, off;
    halden::ParamChoice choice, small;
};

using ControlsGallery = halden_test::WithSpoolwane;

TEST_F (ControlsGallery, WritesTheParameterControls)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("PQ_CONTROLS_GALLERY", {});
    if (folder.isEmpty())
        GTEST_SKIP() << "set PQ_CONTROLS_GALLERY to a folder to write the pictures";
    Sheet sheet (processor);
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto file = juce::File (folder).getChildFile ("param-controls@" + juce::String ((int) scale) + "x.png");
        EXPECT_TRUE (pq::writePng (pq::renderSnapshot (sheet, scale), file)) << file.getFullPathName();
    }
}
} // namespace
