#include "spoolwane_ui/SpoolwaneEditor.h"

#include "../halden/controls/ControlsTestSupport.h"
#include "TapePlayer.h"
#include "pq/look/Snapshot.h"

// The whole tape editor after a few seconds of worn tape, painted at scale 1
// and 2. A few pixels that matter are checked always; set
// SPOOLWANE_EDITOR_PICTURES to a folder to have the pictures written there.
namespace
{
class SpoolwaneEditorPicture : public halden_test::WithSpoolwane, public ::testing::WithParamInterface<float>
{
protected:
    void set (const char* id, float plainValue)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }
};

float brightest (const juce::Image& image, juce::Rectangle<int> area)
{
    float most = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            most = std::max (most, image.getPixelAt (x, y).getPerceivedBrightness());
    return most;
}

TEST_P (SpoolwaneEditorPicture, WornTapeInTheFinishedWindow)
{
    const float scale = GetParam();
    auto& spoolwane = dynamic_cast<spoolwane::Spoolwane&> (processor);
    set ("wow", 80.0f);
    set ("flutter", 60.0f);
    set ("dropout", 70.0f);
    dispatchPending();

    spoolwane_ui::SpoolwaneEditor editor (spoolwane);
    editor.setSize (juce::roundToInt (592.0f * scale), juce::roundToInt (408.0f * scale));
    spoolwane_ui_test::TapePlayer player (spoolwane);
    player.play (2.5, { &editor.getTrace(), &editor.getGauge() });

    const auto image = pq::renderSnapshot (editor);
    ASSERT_EQ (image.getWidth(), editor.getWidth());
    ASSERT_EQ (image.getHeight(), editor.getHeight());

    // The trace draws a lit curve across its screen; with the motor at speed
    // the gauge's needle and arc light its dial too.
    EXPECT_GT (brightest (image, editor.getTrace().getBounds()), 0.6f);
    EXPECT_GT (brightest (image, editor.getGauge().getBounds()), 0.6f);
    // Between the two bands lies the dark backdrop, darker than either display's glow.
    const int gap = juce::roundToInt (252.0f * scale);
    EXPECT_LT (image.getPixelAt (editor.getWidth() / 2, gap).getPerceivedBrightness(), 0.3f);

    const auto pictures = juce::SystemStats::getEnvironmentVariable ("SPOOLWANE_EDITOR_PICTURES", {});
    if (pictures.isNotEmpty())
    {
        const auto file = juce::File (pictures).getChildFile ("spoolwane-editor-x" + juce::String (scale, 0) + ".png");
        EXPECT_TRUE (pq::writePng (image, file)) << file.getFullPathName();
    }
}

INSTANTIATE_TEST_SUITE_P (Scales, SpoolwaneEditorPicture, ::testing::Values (1.0f, 2.0f),
                          [] (const auto& p) { return "x" + std::to_string ((int) p.param); });
} // namespace
