/*
 * Checks drawing a component into an image and saving that image as a PNG. TwoTone is rendered at
 * several scales and sampled at points whose colours tell its child, its left half and its right
 * half apart. The file tests write into a folder made anew for each test and removed after it.
 * They look at what the target file holds and also count what lies beside it, so leftovers of a
 * write show up.
 */
#include "pq/look/Snapshot.h"
#include "PaintSupport.h"

#include <gtest/gtest.h>

namespace
{
// A component painted in two halves, with a child in the corner, so that
// scale, children and orientation all show in the picture.
struct TwoTone : juce::Component
{
    juce::Component child;

    struct Corner : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::blue); }
    } corner;

    TwoTone()
    {
        setSize (30, 20);
        addAndMakeVisible (corner);
        corner.setBounds (0, 0, 5, 5);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::red);
        g.setColour (juce::Colours::green);
        // removeFromRight returns the strip it cuts off, here x = 15 to 29, which leaves the left
        // half red.
        g.fillRect (getLocalBounds().removeFromRight (15));
    }
};

struct SnapshotFiles : ::testing::Test
{
    juce::TemporaryFile folder { "snapshots" };
    // Must be declared after folder, which it is initialised from. The temporary file only picks
    // an unused path, so SetUp has to create the directory.
    juce::File dir = folder.getFile();

    void SetUp() override { ASSERT_TRUE (dir.createDirectory()); }
    // Runs before folder is destroyed. The temporary file's own clean-up removes a file or an
    // empty directory, not a folder with contents.
    void TearDown() override { dir.deleteRecursively(); }
};

TEST (Snapshot, RendersChildrenAtTheRequestedScale)
{
    TwoTone component;
    const struct
    {
        float scale;
        int width, height;
    } cases[] = { { 1.0f, 30, 20 }, { 2.0f, 60, 40 }, { 1.5f, 45, 30 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        const auto image = pq::renderSnapshot (component, c.scale);
        ASSERT_EQ (image.getWidth(), c.width);
        ASSERT_EQ (image.getHeight(), c.height);
        EXPECT_EQ (image.getPixelAt (1, 1), juce::Colour (juce::Colours::blue));
        // The points stay clear of the edges. At scale 1.5 the picture is 45 by 30: (11, 28) lies
        // left of the middle at 22.5 and below the corner, which ends at 7.5.
        EXPECT_EQ (image.getPixelAt (c.width / 4, c.height - 2), juce::Colour (juce::Colours::red));
        EXPECT_EQ (image.getPixelAt (c.width - 2, c.height - 2), juce::Colour (juce::Colours::green));
    }
    // A zero scale and a component without a size leave no pixels to draw, and both must give a
    // null image.
    EXPECT_FALSE (pq::renderSnapshot (component, 0.0f).isValid());
    juce::Component empty;
    EXPECT_FALSE (pq::renderSnapshot (empty, 1.0f).isValid());
}

TEST_F (SnapshotFiles, PngReadsBackAtTheRenderedSize)
{
    TwoTone component;
    const auto file = dir.getChildFile ("nested/two-tone.png");
    // The folder "nested" does not exist yet, so the write has to create it.
    ASSERT_TRUE (pq::writePng (pq::renderSnapshot (component, 2.0f), file));

    const auto read = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (read.isValid());
    EXPECT_EQ (read.getWidth(), 60);
    EXPECT_EQ (read.getHeight(), 40);
    EXPECT_EQ (read.getPixelAt (58, 38), juce::Colour (juce::Colours::green));
    // Nothing but the picture is left behind in the folder.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (SnapshotFiles, FailedWriteLeavesThePreviousFileAlone)
{
    const auto file = dir.getChildFile ("picture.png");
    ASSERT_TRUE (file.replaceWithText ("previous"));

    // The empty braces make a null image, which has nothing to encode.
    EXPECT_FALSE (pq::writePng ({}, file));
    EXPECT_EQ (file.loadFileAsString(), "previous");

    // A parent that is a file cannot hold the picture.
    EXPECT_FALSE (pq::writePng (pq::test::canvas (4, 4, juce::Colours::red), file.getChildFile ("inside.png")));
    EXPECT_EQ (file.loadFileAsString(), "previous");
    // Counted after both failures, so a partial or temporary file left by either would make it
    // more than one.
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}
} // namespace
