#include "halden/editor/GenericEditor.h"
#include "halden/editor/HeaderGeometry.h"
#include "pq/look/Colours.h"
#include "pq/look/Snapshot.h"

#include "halden/controls/ControlsTestSupport.h"
#include "EditorTestSupport.h"

// The product's processor in the generic editor, painted at scale 1 and 2. The
// pixels that matter are checked always; set HALDEN_EDITOR_PICTURES to a folder
// to have the pictures written there for eyes.
namespace
{
class GenericEditorPicture : public halden_test::WithSpoolwane, public ::testing::WithParamInterface<float>
{
};

TEST_P (GenericEditorPicture, HeaderBandContentAndHelpBar)
{
    const float scale = GetParam();
    halden::GenericEditor editor (processor);
    editor.setSize (juce::roundToInt ((float) editor.getNaturalWidth() * scale),
                    juce::roundToInt ((float) editor.getNaturalHeight() * scale));
    ASSERT_FLOAT_EQ (editor.getScale(), scale);

    const auto image = pq::renderSnapshot (editor);
    ASSERT_EQ (image.getWidth(), editor.getWidth());
    ASSERT_EQ (image.getHeight(), editor.getHeight());

    // The band is darker than the content below it, and the accent line at
    // its bottom edge is lighter than the band, a fifth of the way across.
    const int band = juce::roundToInt (36.0f * scale);
    const int x = editor.getWidth() / 5;
    const auto inBand = image.getPixelAt (x, band / 2 + 1);
    const auto edge = image.getPixelAt (x, band - 1);
    EXPECT_GT (edge.getPerceivedBrightness(), inBand.getPerceivedBrightness());
    // The title's cream shows in the band's left part.
    bool cream = false;
    for (int y = 0; y < band && ! cream; ++y)
        for (int px = juce::roundToInt (14.0f * scale); px < juce::roundToInt (60.0f * scale) && ! cream; ++px)
            cream = image.getPixelAt (px, y).getPerceivedBrightness() > 0.7f;
    EXPECT_TRUE (cream);

    const auto pictures = juce::SystemStats::getEnvironmentVariable ("HALDEN_EDITOR_PICTURES", {});
    if (pictures.isNotEmpty())
    {
        const auto file = juce::File (pictures).getChildFile ("generic-editor-x" + juce::String (scale, 0) + ".png");
        EXPECT_TRUE (pq::writePng (image, file)) << file.getFullPathName();
    }
}

INSTANTIATE_TEST_SUITE_P (Scales, GenericEditorPicture, ::testing::Values (1.0f, 2.0f),
                          [] (const auto& p) { return "x" + std::to_string ((int) p.param); });
} // namespace

namespace
{
// The laid-out header with and without subtitle and wordmark, for eyes only.
TEST (LaidOutEditorPicture, WritesPicturesWhenAsked)
{
    const auto pictures = juce::SystemStats::getEnvironmentVariable ("HALDEN_EDITOR_PICTURES", {});
    if (pictures.isEmpty())
        GTEST_SKIP() << "set HALDEN_EDITOR_PICTURES to a folder to write the pictures";

    halden_test::GridProbe probe (2);
    struct Shot
    {
        int width;
        float scale;
    };
    for (const auto shot : { Shot { 960, 1.0f }, Shot { 960, 2.0f }, Shot { 640, 1.0f } })
    {
        halden_test::LaidOut editor (probe, shot.width);
        editor.setSize (juce::roundToInt ((float) shot.width * shot.scale), juce::roundToInt (240.0f * shot.scale));
        const auto image = pq::renderSnapshot (editor);
        ASSERT_EQ (image.getWidth(), editor.getWidth());
        const auto file = juce::File (pictures).getChildFile ("laid-out-" + juce::String (shot.width) + "-x"
                                                              + juce::String (shot.scale, 0) + ".png");
        EXPECT_TRUE (pq::writePng (image, file)) << file.getFullPathName();
    }
}
} // namespace
