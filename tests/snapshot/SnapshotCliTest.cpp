/*
 * Runs the built snapshot tool as a child process and judges it from outside, by its exit code,
 * its two output streams and the files it leaves. Each test gets a fresh temporary folder that
 * serves both as the place for pictures and as the child's HOME, so counting the folder's entries
 * also catches stray files written to the home folder. The failure tests put a picture in place
 * first, then check that a failed run leaves its bytes unchanged.
 */
#include "RunProcess.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#ifndef SPOOLWANE_SNAPSHOT_EXE
#error "SPOOLWANE_SNAPSHOT_EXE must name the built snapshot tool"
#endif

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{

// The built tool, run with no display at all, in a folder of its own.
class SnapshotCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name and creates nothing on disk, so the directory
        // has to be made separately.
        folder = juce::File::createTempFile ("snapshot-cli");
        ASSERT_TRUE (folder.createDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }

    ProcessResult run (std::vector<std::string> args) const
    {
        // The display variables are set to empty so that the tool has to render without an X11 or
        // Wayland server. HOME is the test folder, so TearDown removes whatever the tool saves
        // there.
        return runProcess (SPOOLWANE_SNAPSHOT_EXE, args, { "DISPLAY=", "WAYLAND_DISPLAY=", "HOME=" + folder.getFullPathName().toStdString() });
    }

    std::string path (const char* name) const { return folder.getChildFile (name).getFullPathName().toStdString(); }

    juce::File folder;
};

// Whatever editor the processor gives today, at its own size.
juce::Rectangle<int> naturalEditorSize()
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    const auto size = editor->getLocalBounds();
    // The size is copied out first because the editor goes away here, and it has to go before the
    // processor it belongs to.
    editor.reset();
    return size;
}

TEST_F (SnapshotCli, WritesTheEditorAtItsNaturalSizeTimesTheScale)
{
    const auto natural = naturalEditorSize();
    ASSERT_FALSE (natural.isEmpty());
    for (const int scale : { 1, 2 })
    {
        SCOPED_TRACE (scale);
        const auto out = path (scale == 1 ? "editor.png" : "editor@2x.png");
        const auto r = run ({ "--set", "wow=70", "--seconds", "2", "--stop-at", "1.5", "--scale", std::to_string (scale), out });
        ASSERT_EQ (r.exitCode, 0) << r.err;
        EXPECT_TRUE (r.err.empty()) << r.err;
        const auto image = juce::ImageFileFormat::loadFrom (juce::File (out));
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), natural.getWidth() * scale);
        EXPECT_EQ (image.getHeight(), natural.getHeight() * scale);
    }
}

TEST_F (SnapshotCli, WritesTheProfilePlot)
{
    const auto out = path ("profiles.png");
    const auto r = run ({ "--profiles", "--scale", "2", out });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    const auto image = juce::ImageFileFormat::loadFrom (juce::File (out));
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 760 * 2);
    EXPECT_EQ (image.getHeight(), 440 * 2);
}

TEST_F (SnapshotCli, AnErrorWritesNothingAndSaysOneLine)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
    };
    const auto out = path ("out.png");
    // Exit code 2 stands for a command line that is wrong in itself, such as a scale of 0. Exit
    // code 1 stands for a well-formed request that cannot be met: wow=400 parses, but the value is
    // outside the parameter's range.
    const Case cases[] = {
        { "unknown option", { "--frames", "3", out }, 2 },
        { "bad scale", { "--scale", "0", out }, 2 },
        { "unknown parameter", { "--set", "wobble=3", out }, 1 },
        { "value out of range", { "--set", "wow=400", out }, 1 },
        { "unknown preset", { "--preset", "No Such Tape", out }, 1 },
        { "past the demo", { "--seconds", "30", out }, 1 },
        { "missing folder", { path ("nowhere/out.png") }, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto r = run (c.args);
        EXPECT_EQ (r.exitCode, c.exitCode);
        EXPECT_TRUE (r.out.empty()) << r.out;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test; text before the prefix gives npos and fails.
        EXPECT_EQ (r.err.rfind ("spoolwane-snapshot: ", 0), 0u) << r.err;
        EXPECT_EQ (std::count (r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The cases share one folder, so a file left by one of them also fails the cases after it.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
}

TEST_F (SnapshotCli, AFailedRunLeavesAnEarlierPictureAlone)
{
    const auto file = folder.getChildFile ("keep.png");
    ASSERT_TRUE (file.replaceWithText ("earlier"));
    const auto r = run ({ "--set", "profile=Wax Cylinder", file.getFullPathName().toStdString() });
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_EQ (file.loadFileAsString(), "earlier");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// A picture that outgrows a file-size limit (as on a full disk): the run
// fails with the system's reason and the earlier picture stays as it was.
class SnapshotFullDisk : public SnapshotCli, public ::testing::WithParamInterface<std::vector<std::string>>
{
};

TEST_P (SnapshotFullDisk, FailsWithTheReasonAndKeepsTheEarlierPicture)
{
    auto args = GetParam();
    args.push_back (path ("keep.png"));
    // An unrestricted run makes a genuine picture first, which proves that the same arguments
    // succeed without the limit and gives the bytes to compare with later.
    ASSERT_EQ (run (args).exitCode, 0);
    const auto file = folder.getChildFile ("keep.png");
    juce::MemoryBlock earlier;
    ASSERT_TRUE (file.loadFileAsData (earlier));
    constexpr long long kLimitBytes = 4096;
    // The picture has to be larger than the limit, or the restricted run could finish normally and
    // the test would prove nothing.
    ASSERT_GT (earlier.getSize(), (size_t) kLimitBytes);
    // The editor may leave settings in the home folder, which is this one.
    const auto filesBefore = folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories);

    const auto r = runProcess (SPOOLWANE_SNAPSHOT_EXE, args,
                               { "DISPLAY=", "WAYLAND_DISPLAY=", "HOME=" + folder.getFullPathName().toStdString() },
                               ChildSetup { kLimitBytes, false, false });
    EXPECT_EQ (r.exitCode, 1) << r.out << r.err;
    // This is the system's own text for EFBIG, the error a write gets when it would pass the
    // process's file-size limit.
    EXPECT_NE (r.err.find ("File too large"), std::string::npos) << "the system's reason is missing: " << r.err;
    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_TRUE (after == earlier) << "the earlier picture was replaced";
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), filesBefore) << "a temporary file was left";
}

// The suffix is chosen by argument count: one argument gives "profiles", two give "editor".
// GoogleTest needs unique names within a suite, so another set with one or two arguments needs a
// new rule here.
INSTANTIATE_TEST_SUITE_P (Pictures, SnapshotFullDisk,
                          ::testing::Values (std::vector<std::string> { "--profiles" },
                                             std::vector<std::string> { "--seconds", "0.5" }),
                          [] (const auto& testInfo) { return testInfo.param.size() == 1 ? "profiles" : "editor"; });

TEST_F (SnapshotCli, RefusesAPictureTheUserMayNotWrite)
{
    // The folder is open to everyone, so its permissions cannot be what stops the run. Renaming a
    // new file over the old one needs write access to the folder only, so a tool that replaces
    // pictures that way has to look at the file's own mode to refuse.
    ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0777), 0);
    const auto file = folder.getChildFile ("keep.png");
    ASSERT_TRUE (file.replaceWithText ("earlier"));
    // Only root may give a file to another user, so the owner is changed just when the tests run
    // as root; otherwise the file stays with the current user.
    if (geteuid() == 0)
    {
        ASSERT_EQ (chown (file.getFullPathName().toRawUTF8(), kNobodyId, kNobodyId), 0);
    }
    ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), 0444), 0);

    const auto r = runProcess (SPOOLWANE_SNAPSHOT_EXE, { "--profiles", file.getFullPathName().toStdString() },
                               { "DISPLAY=", "WAYLAND_DISPLAY=", "HOME=" + folder.getFullPathName().toStdString() },
                               ChildSetup { 0, true, false });
    EXPECT_EQ (r.exitCode, 1) << r.out << r.err;
    EXPECT_NE (r.err.find ("is read-only"), std::string::npos) << r.err;
    EXPECT_EQ (file.loadFileAsString(), "earlier");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

} // namespace
