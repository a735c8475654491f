// The renderer as users meet it when things around it go wrong: a full disk
// (a file-size limit stands in for one), files and folders it may not read or
// write, a kill in the middle, and a reader of its messages that has gone.
// Nothing may be lost, and the message must say why.

#include "RenderCliFixture.h"

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace render_test;

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// A render or a state save whose file outgrows the limit. The small outputs
// fitted entirely in the writer's buffer, so their failure only showed when it
// was flushed, and went unnoticed.
struct FullDiskCase
{
    const char* name;
    double inputSeconds;
    const char* output;  // the file the command writes
    long long limitBytes;
    std::vector<std::string> args;
};

class RenderFullDisk : public RenderCli, public ::testing::WithParamInterface<FullDiskCase>
{
};

TEST_P (RenderFullDisk, FailsWithTheReasonAndKeepsTheEarlierFile)
{
    const auto& param = GetParam();
    ASSERT_TRUE (writeWav (input, makeTestSignal (2, (int) std::lround (param.inputSeconds * kRateHz))));
    std::vector<std::string> args;
    for (auto arg : param.args)
        args.push_back (arg == "{in}" ? input.getFullPathName().toStdString() : arg == "{out}" ? path (param.output) : arg);

    const auto target = dir.getChildFile (param.output);
    const auto first = render (args);
    ASSERT_EQ (first.exitCode, 0) << first.err;
    const auto earlier = bytesOf (target);
    ASSERT_GT (earlier.getSize(), (size_t) param.limitBytes) << "the limit must be one the file outgrows";
    const auto before = listing();

    const auto r = runProcess (SPOOLWANE_RENDER_EXE, args, { "HOME=" + home.getFullPathName().toStdString() },
                               ChildSetup { param.limitBytes, false, false });
    EXPECT_EQ (r.exitCode, 1) << "a failed write must fail the run: " << r.out << r.err;
    EXPECT_NE (r.err.find ("File too large"), std::string::npos) << "the system's reason is missing: " << r.err;
    EXPECT_NE (r.err.find (target.getFullPathName().toStdString()), std::string::npos) << r.err;
    EXPECT_EQ (r.out.find ("Saved state"), std::string::npos) << r.out;
    EXPECT_TRUE (bytesOf (target) == earlier) << "the earlier file was replaced";
    EXPECT_EQ (listing(), before) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P (
    Outputs, RenderFullDisk,
    ::testing::Values (FullDiskCase { "state", 0.25, "good.state", 100, { "--preset", "3", "--save-state", "{out}" } },
                       FullDiskCase { "wav_0_05s", 0.05, "out.wav", 4096, { "{in}", "{out}" } },
                       FullDiskCase { "flac_0_1s", 0.1, "out.flac", 2048, { "{in}", "{out}" } },
                       FullDiskCase { "aiff_0_01s", 0.01, "out.aiff", 1024, { "{in}", "{out}" } },
                       FullDiskCase { "ogg_0_25s", 0.25, "out.ogg", 2048, { "{in}", "{out}" } },
                       FullDiskCase { "float_wav_0_05s", 0.05, "out.wav", 4096, { "--float", "{in}", "{out}" } },
                       FullDiskCase { "wav_1s", 1.0, "out.wav", 65536, { "{in}", "{out}" } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Files and folders the user may not read, or that are folders, named as the
// input or the state, and a folder the output may not be written to. Run as
// an unprivileged user: root reads and writes everything.
struct UnreadableCase
{
    const char* name;
    std::vector<std::string> args; // {in}, {out}, {dir} replaced
    const char* expected;          // both parts must be in the message
    const char* reason;
};

class RenderUnreadable : public RenderCli, public ::testing::WithParamInterface<UnreadableCase>
{
protected:
    void SetUp() override
    {
        RenderCli::SetUp();
        // The unprivileged user must be able to reach the folder and write to it.
        ASSERT_EQ (chmod (dir.getFullPathName().toRawUTF8(), 0777), 0);
        ASSERT_EQ (chmod (home.getFullPathName().toRawUTF8(), 0777), 0);
        ASSERT_EQ (render ({ "--save-state", path ("private.state") }).exitCode, 0);
        ASSERT_TRUE (writeWav (dir.getChildFile ("private.wav"), original));
        ASSERT_EQ (chmod (path ("private.state").c_str(), 0), 0);
        ASSERT_EQ (chmod (path ("private.wav").c_str(), 0), 0);
        ASSERT_TRUE (dir.getChildFile ("folder").createDirectory());
        ASSERT_TRUE (dir.getChildFile ("closed").createDirectory());
        ASSERT_TRUE (writeWav (dir.getChildFile ("closed/in.wav"), original));
        ASSERT_EQ (chmod (path ("closed").c_str(), 0), 0);
        ASSERT_TRUE (dir.getChildFile ("locked").createDirectory());
        ASSERT_EQ (chmod (path ("locked").c_str(), 0555), 0);
    }
    void TearDown() override
    {
        chmod (path ("closed").c_str(), 0755);
        RenderCli::TearDown();
    }
};

TEST_P (RenderUnreadable, SaysWhyAndWritesNothing)
{
    const auto& param = GetParam();
    std::vector<std::string> args;
    for (auto arg : param.args)
    {
        arg = juce::String (arg).replace ("{in}", input.getFullPathName()).replace ("{dir}", dir.getFullPathName()).toStdString();
        args.push_back (arg == "{out}" ? path ("out.wav") : arg);
    }
    const auto before = listing();

    const auto r = runProcess (SPOOLWANE_RENDER_EXE, args, { "HOME=" + home.getFullPathName().toStdString() },
                               ChildSetup { 0, true, false });
    EXPECT_EQ (r.exitCode, 1) << "crashed or went ahead: " << r.err;
    EXPECT_NE (r.err.find (param.expected), std::string::npos) << r.err;
    EXPECT_NE (r.err.find (param.reason), std::string::npos) << r.err;
    EXPECT_EQ (listing(), before) << "something was written";
}

INSTANTIATE_TEST_SUITE_P (
    Inputs, RenderUnreadable,
    ::testing::Values (
        UnreadableCase { "input_not_readable", { "{dir}/private.wav", "{out}" }, "cannot open input", "Permission denied" },
        UnreadableCase { "input_in_a_closed_folder", { "{dir}/closed/in.wav", "{out}" }, "cannot open input", "Permission denied" },
        UnreadableCase { "input_is_a_folder", { "{dir}/folder", "{out}" }, "cannot open input", "Is a directory" },
        UnreadableCase { "state_not_readable", { "--state", "{dir}/private.state", "{in}", "{out}" }, "cannot open state file",
                         "Permission denied" },
        UnreadableCase { "output_folder_not_writable", { "--save-state", "{dir}/sound.state", "{in}", "{dir}/locked/out.wav" },
                         "output folder is not writable", "Permission denied" },
        UnreadableCase { "state_is_a_folder", { "--state", "{dir}/folder", "{in}", "{out}" }, "cannot open state file",
                         "Is a directory" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The two files the renderer replaces: its audio output and a saved state.
struct ReplacedCase
{
    const char* name;
    const char* file;
    std::vector<std::string> args; // {in}, {out}
};

class RenderReplaces : public RenderCli, public ::testing::WithParamInterface<ReplacedCase>
{
protected:
    std::vector<std::string> arguments() const
    {
        std::vector<std::string> args;
        for (const auto& arg : GetParam().args)
            args.push_back (arg == "{in}" ? input.getFullPathName().toStdString() : arg == "{out}" ? path (GetParam().file) : arg);
        return args;
    }
};

TEST_P (RenderReplaces, KeepsTheReplacedFilesOwnerAndMode)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const auto args = arguments();
    ASSERT_EQ (render (args).exitCode, 0);
    const auto file = path (GetParam().file);
    ASSERT_EQ (chown (file.c_str(), kNobodyId, kNobodyId), 0);
    ASSERT_EQ (chmod (file.c_str(), 0600), 0);

    const auto r = render (args);
    ASSERT_EQ (r.exitCode, 0) << r.err;
    struct stat info {};
    ASSERT_EQ (stat (file.c_str(), &info), 0);
    EXPECT_EQ (info.st_mode & 07777, 0600u) << "a private file became readable by others";
    EXPECT_EQ (info.st_uid, (uid_t) kNobodyId);
    EXPECT_EQ (info.st_gid, (gid_t) kNobodyId);
}

TEST_P (RenderReplaces, RefusesAFileTheUserMayNotWrite)
{
    const auto args = arguments();
    ASSERT_EQ (chmod (dir.getFullPathName().toRawUTF8(), 0777), 0);
    ASSERT_EQ (chmod (home.getFullPathName().toRawUTF8(), 0777), 0);
    ASSERT_EQ (render (args).exitCode, 0);
    const auto file = path (GetParam().file);
    if (geteuid() == 0)
    {
        ASSERT_EQ (chown (file.c_str(), kNobodyId, kNobodyId), 0);
    }
    ASSERT_EQ (chmod (file.c_str(), 0444), 0);
    const auto earlier = bytesOf (juce::File (file));
    const auto before = listing();

    // With a different sound, so a replacement would show.
    auto changed = args;
    changed.insert (changed.begin(), { "--set", "wow=90" });
    const auto r = runProcess (SPOOLWANE_RENDER_EXE, changed, { "HOME=" + home.getFullPathName().toStdString() },
                               ChildSetup { 0, true, false });
    EXPECT_EQ (r.exitCode, 1) << r.out << r.err;
    EXPECT_NE (r.err.find ("is read-only: " + file), std::string::npos) << r.err;
    EXPECT_TRUE (bytesOf (juce::File (file)) == earlier) << "a read-only file was replaced";
    EXPECT_EQ (listing(), before);
}

INSTANTIATE_TEST_SUITE_P (Files, RenderReplaces,
                          ::testing::Values (ReplacedCase { "audio", "out.wav", { "{in}", "{out}" } },
                                             ReplacedCase { "state", "kept.state", { "--save-state", "{out}" } }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (RenderCli, AKilledRenderLeavesNothingThatLooksLikeAnOutput)
{
    // Long enough, at one-sample blocks, that the render is still running
    // when the kill comes.
    const auto longInput = dir.getChildFile ("long.wav");
    ASSERT_TRUE (writeWav (longInput, makeTestSignal (1, (int) kRateHz * 40)));
    const auto before = listing();

    const auto r = runProcess (SPOOLWANE_RENDER_EXE, { "--block", "1", longInput.getFullPathName().toStdString(), path ("out.wav") },
                               { "HOME=" + home.getFullPathName().toStdString() },
                               Interruption { SIGKILL, [this, &longInput] (int pid) { return holdsFileIn (pid, dir, longInput); } });
    EXPECT_EQ (r.exitCode, -1) << "the render finished before the kill";
    for (const auto& [name, size] : listing())
        EXPECT_TRUE (before.count (name) == 1 || name.startsWith (".out.wav.partial-"))
            << "left behind, looking like a real file: " << name;
    EXPECT_FALSE (dir.getChildFile ("out.wav").exists());
}

// `spoolwane-render in out | true`: the messages have nowhere to go, the
// render itself is whole.
struct GoneReaderCase
{
    const char* name;
    std::vector<std::string> options; // before the files
};

class RenderReaderGone : public RenderCli, public ::testing::WithParamInterface<GoneReaderCase>
{
};

TEST_P (RenderReaderGone, StillSucceedsWithTheWholeOutput)
{
    auto args = GetParam().options;
    args.push_back (input.getFullPathName().toStdString());
    args.push_back (path ("out.wav"));
    const auto r = runProcess (SPOOLWANE_RENDER_EXE, args, { "HOME=" + home.getFullPathName().toStdString() },
                               ChildSetup { 0, false, true });
    EXPECT_EQ (r.exitCode, 0) << "a closed output stream failed the render";
    const auto out = readWav (dir.getChildFile ("out.wav"));
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (out->audio.getNumSamples(), kInputSamples);
}

INSTANTIATE_TEST_SUITE_P (Messages, RenderReaderGone,
                          ::testing::Values (GoneReaderCase { "summary", {} },
                                             GoneReaderCase { "clipping_warning", { "--set", "output=12" } },
                                             GoneReaderCase { "tail_hint", { "--at", "0.2=running=off" } }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
