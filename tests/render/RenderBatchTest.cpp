// Many files at once: a batch writes each file exactly as a render of its
// own would, keeps the folders, goes on past a file that fails, leaves what
// exists when asked, and an interrupted batch leaves finished outputs only.

#include "RenderCliFixture.h"

#include <csignal>

namespace
{
using namespace render_test;

// Runs the built renderer over a small folder tree and judges each batch by its exit code, its
// printed counts and the files it leaves. SetUp lays out three inputs under library, and the tests
// add or spoil files before they start the renderer. Where sameness matters, whole files are
// compared through bytesOf: against single renders, GNU parallel or a render with a printed seed.
// Tests that need a signal, a shell or a terminal call runProcess directly, with the same private
// HOME that render() sets. The last test uses the plain RenderCli fixture and compares samples.
class RenderBatch : public RenderCli
{
protected:
    void SetUp() override
    {
        // Has to come first: it creates dir, and both folders below are named inside it.
        RenderCli::SetUp();
        library = dir.getChildFile ("library");
        // Only named here, not created. The test for colliding outputs relies on that when it
        // checks that the folder does not exist after a refusal.
        out = dir.getChildFile ("out");
        // Different lengths, rates and channel counts, two folders deep.
        ASSERT_TRUE (library.getChildFile ("doors/wood").createDirectory());
        ASSERT_TRUE (writeWav (library.getChildFile ("doors/wood/slam.wav"), makeTestSignal (2, 9000)));
        ASSERT_TRUE (writeWav (library.getChildFile ("doors/creak.wav"), makeTestSignal (1, 7000), 44100.0));
        ASSERT_TRUE (writeFlac (library.getChildFile ("steps.flac"), makeTestSignal (2, 5000)));
    }

    // Returns the whole file, header included, so a comparison also catches a difference in format
    // or metadata.
    juce::MemoryBlock bytesOf (const juce::File& file) const
    {
        juce::MemoryBlock block;
        // EXPECT rather than ASSERT, because ASSERT returns void and cannot be used in a function
        // with a result. An unreadable file still fails the test, although the comparison goes on
        // with what was loaded.
        EXPECT_TRUE (file.loadFileAsData (block)) << file.getFullPathName();
        return block;
    }

    juce::File library, out;
    // Has to match the files SetUp writes. The "3 rendered" counts in the tests depend on the same
    // three files.
    const std::vector<std::string> relatives { "doors/creak.wav", "doors/wood/slam.wav", "steps.flac" };
};

TEST_F (RenderBatch, WritesEachFileAsASingleRenderWouldOnEveryJobCount)
{
    const std::vector<std::string> sound { "--set", "noise=100", "--set", "dropout=80", "--set", "wow=60" };
    for (const auto* jobs : { "1", "3" })
    {
        SCOPED_TRACE (std::string ("--jobs ") + jobs);
        // The second pass must start without the first one's outputs, or leftovers from --jobs 1
        // could satisfy the comparisons for --jobs 3.
        out.deleteRecursively();
        auto args = sound;
        args.insert (args.end(), { "--jobs", jobs, library.getFullPathName().toStdString(), "--out-dir", out.getFullPathName().toStdString() });
        const auto batch = render (args);
        ASSERT_EQ (batch.exitCode, 0) << batch.err;
        EXPECT_NE (batch.out.find ("Batch: 3 rendered, 0 skipped, 0 failed"), std::string::npos) << batch.out;

        for (const auto& relative : relatives)
        {
            SCOPED_TRACE (relative);
            auto single = sound;
            single.insert (single.end(), { library.getChildFile (relative).getFullPathName().toStdString(), path ("single.out") });
            // The last argument is replaced so that the single render has the input's extension
            // and thus its format: steps.flac is compared with single.flac, doors/creak.wav with
            // single.wav. Each WAV overwrites the single.wav before it, so the comparison has to
            // follow its render directly.
            single.back() = path ("single" + juce::File (relative).getFileExtension());
            ASSERT_EQ (render (single).exitCode, 0);
            EXPECT_EQ (bytesOf (out.getChildFile (relative)), bytesOf (juce::File (single.back())));
            // Plain per-file lines when the output is not a terminal.
            EXPECT_NE (batch.out.find ("-> " + out.getChildFile (relative).getFullPathName().toStdString()), std::string::npos);
        }
    }
}

TEST_F (RenderBatch, FormatChangesTheExtensionAndQuietKeepsTheLinesBack)
{
    const auto r = render ({ "--quiet", "--format", "flac", library.getFullPathName().toStdString(), "--out-dir",
                             out.getFullPathName().toStdString() });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    EXPECT_TRUE (r.out.empty()) << r.out;
    for (const auto* name : { "doors/creak.flac", "doors/wood/slam.flac", "steps.flac" })
        EXPECT_TRUE (out.getChildFile (name).existsAsFile()) << name;
    // The new extension must replace the old one, not come as a second output beside it.
    EXPECT_FALSE (out.getChildFile ("doors/creak.wav").exists());
}

TEST_F (RenderBatch, AFileThatFailsIsReportedAndTheOthersFinish)
{
    // The extension makes this a candidate for the batch, but the content cannot be decoded. With
    // the three good files the batch sees four inputs, hence 3 rendered and 1 failed.
    ASSERT_TRUE (library.getChildFile ("doors/broken.wav").replaceWithText ("not audio at all"));
    const auto r = render ({ library.getFullPathName().toStdString(), "--out-dir", out.getFullPathName().toStdString() });
    // One failure is enough for a non-zero exit, even though the other outputs are complete.
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_NE (r.out.find ("Batch: 3 rendered, 0 skipped, 1 failed"), std::string::npos) << r.out;
    EXPECT_NE (r.err.find ("broken.wav: cannot read input file"), std::string::npos) << r.err;
    for (const auto& relative : relatives)
        EXPECT_TRUE (out.getChildFile (relative).existsAsFile()) << relative;
    EXPECT_FALSE (out.getChildFile ("doors/broken.wav").exists());
}

TEST_F (RenderBatch, SkipExistingLeavesOutputsThatAreThere)
{
    ASSERT_TRUE (out.getChildFile ("doors").createDirectory());
    // Plain text stands where the output would go. Any render would replace it, so finding the
    // same text afterwards proves that the file was left alone.
    ASSERT_TRUE (out.getChildFile ("doors/creak.wav").replaceWithText ("rendered yesterday"));
    const auto r = render ({ "--skip-existing", library.getFullPathName().toStdString(), "--out-dir", out.getFullPathName().toStdString() });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    EXPECT_NE (r.out.find ("Batch: 2 rendered, 1 skipped, 0 failed"), std::string::npos) << r.out;
    EXPECT_EQ (out.getChildFile ("doors/creak.wav").loadFileAsString(), "rendered yesterday");
    EXPECT_TRUE (out.getChildFile ("steps.flac").existsAsFile());
}

TEST_F (RenderBatch, OutputsInsideTheInputFolderAreNotTakenForInputs)
{
    const auto inside = library.getChildFile ("rendered");
    // The second run is the one that matters: it finds three outputs of the first inside the
    // library. Taken for inputs, they would raise the count from 3 to 6 and be written again under
    // rendered/rendered.
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE (run);
        const auto r = render ({ library.getFullPathName().toStdString(), "--out-dir", inside.getFullPathName().toStdString() });
        ASSERT_EQ (r.exitCode, 0) << r.err;
        EXPECT_NE (r.out.find ("Batch: 3 rendered"), std::string::npos) << r.out;
    }
    EXPECT_FALSE (inside.getChildFile ("rendered").exists());
}

TEST_F (RenderBatch, TwoInputsForOneOutputAreRefusedBeforeAnythingIsWritten)
{
    // With --format flac both steps.wav and the steps.flac from SetUp map to out/steps.flac.
    ASSERT_TRUE (writeWav (library.getChildFile ("steps.wav"), makeTestSignal (2, 100)));
    const auto r = render ({ "--format", "flac", library.getFullPathName().toStdString(), "--out-dir", out.getFullPathName().toStdString() });
    EXPECT_NE (r.exitCode, 0);
    EXPECT_NE (r.err.find ("two inputs would write the same output"), std::string::npos) << r.err;
    // Not even the output folder may appear, so the clash has to be found before the first folder
    // is made.
    EXPECT_FALSE (out.exists());
}

TEST_F (RenderBatch, InterruptedBatchKeepsFinishedOutputsAndNoPartialOnes)
{
    // One quick file, then one that runs long at one-sample blocks.
    const auto queue = dir.getChildFile ("queue");
    ASSERT_TRUE (queue.createDirectory());
    ASSERT_TRUE (writeWav (queue.getChildFile ("a-quick.wav"), makeTestSignal (2, 2000)));
    // 40 s at 48 kHz is 1,920,000 samples, and as many blocks at --block 1, which leaves ample
    // time for the signal to arrive in mid-render. With one job, the test counts on the quick file
    // being rendered before this one.
    ASSERT_TRUE (writeWav (queue.getChildFile ("b-long.wav"), makeTestSignal (1, (int) kRateHz * 40)));
    const auto finished = out.getChildFile ("a-quick.wav");

    const auto r = runProcess (SPOOLWANE_RENDER_EXE,
                               { "--jobs", "1", "--block", "1", queue.getFullPathName().toStdString(), "--out-dir",
                                 out.getFullPathName().toStdString() },
                               { "HOME=" + home.getFullPathName().toStdString() },
                               Interruption { SIGINT, [this, &finished] (int pid) {
                                                 // True once the quick output is in place and the
                                                 // process holds another file open below out, which
                                                 // means that the long render has begun to write.
                                                 // Checking the first half alone could interrupt
                                                 // between the two files, where there is no partial
                                                 // output to clean up.
                                                 return finished.existsAsFile() && holdsFileIn (pid, out, finished);
                                             } });
    // SIGINT is 2, so this expects 130, the usual shell status for a program ended by an
    // interrupt.
    EXPECT_EQ (r.exitCode, 128 + SIGINT) << "the batch finished before the signal or died of it: " << r.err;
    // The search is recursive and does not leave out hidden files, so a temporary file under a
    // dotted name would be counted too.
    const auto left = out.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
    ASSERT_EQ (left.size(), 1) << "a partial output was left";
    const auto kept = readWav (finished);
    ASSERT_NE (kept, nullptr);
    EXPECT_EQ (kept->audio.getNumSamples(), 2000);
}

TEST_F (RenderBatch, GnuParallelWritesTheSameFilesAsTheBatch)
{
    const std::vector<std::string> sound { "--set", "noise=100", "--set", "dropout=70" };
    auto args = sound;
    args.insert (args.end(), { library.getFullPathName().toStdString(), "--out-dir", out.getFullPathName().toStdString() });
    ASSERT_EQ (render (args).exitCode, 0);

    // As the README spreads a library over machines, on this one machine.
    const auto spread = dir.getChildFile ("spread");
    // find runs inside the library, so its paths are relative and can be appended to the target
    // folder. For ./doors/creak.wav, parallel puts ./doors in place of {//} and the whole path in
    // place of {}, and mkdir -p makes the folder before the render needs it.
    const auto command = "cd '" + library.getFullPathName().toStdString() + "' && find . -type f | sort | parallel --will-cite -j2 "
                         "'mkdir -p " + spread.getFullPathName().toStdString() + "/{//} && " + SPOOLWANE_RENDER_EXE
                         + " --set noise=100 --set dropout=70 {} " + spread.getFullPathName().toStdString() + "/{}'";
    const auto r = runProcess ("/bin/sh", { "-c", command }, { "HOME=" + home.getFullPathName().toStdString() });
    // parallel is the last command of the pipeline, so its status is the shell's, and it is
    // non-zero when a job failed.
    ASSERT_EQ (r.exitCode, 0) << "GNU parallel (Debian's parallel) failed: " << r.err;
    for (const auto& relative : relatives)
    {
        SCOPED_TRACE (relative);
        EXPECT_EQ (bytesOf (spread.getChildFile (relative)), bytesOf (out.getChildFile (relative)));
    }
}

TEST_F (RenderBatch, OnATerminalOneLineNeverWiderThanTheTerminalKeepsCount)
{
    // Long enough at one-sample blocks that the line is drawn while it runs.
    const auto slow = dir.getChildFile ("slow.wav");
    ASSERT_TRUE (writeWav (slow, makeTestSignal (1, (int) kRateHz * 10)));
    // script(1) gives the renderer a terminal of 40 columns.
    const auto command = std::string ("stty cols 40; ") + SPOOLWANE_RENDER_EXE + " --block 1 " + slow.getFullPathName().toStdString()
                         + " --out-dir " + out.getFullPathName().toStdString();
    // With -e script returns the command's own exit status, and the typescript goes to /dev/null.
    // What the renderer draws on its terminal arrives in r.out, error messages included.
    const auto r = runProcess ("/usr/bin/script", { "-qec", command, "/dev/null" }, { "HOME=" + home.getFullPathName().toStdString() });
    ASSERT_EQ (r.exitCode, 0) << r.err;

    int drawn = 0;
    // A progress line is redrawn after a carriage return, so splitting at both characters makes
    // each redraw a piece of its own.
    for (auto piece : juce::StringArray::fromTokens (juce::String (r.out), "\r\n", ""))
    {
        // The erase-to-end-of-line sequence takes no column and must not count towards the width.
        piece = piece.replace ("\033[K", "").trimEnd();
        if (piece.isEmpty() || piece.startsWith ("Batch:"))
            continue;
        EXPECT_TRUE (piece.contains ("/1 files, ")) << "a line other than the progress line: " << piece;
        // One less than the 40 columns, so the last column stays free.
        EXPECT_LE (piece.length(), 39) << piece;
        ++drawn;
    }
    // Without this the test would pass when no progress line was drawn at all.
    EXPECT_GT (drawn, 0) << r.out;
    EXPECT_NE (r.out.find ("Batch: 1 rendered"), std::string::npos) << r.out;
}

TEST_F (RenderBatch, SeedPerFileGivesEachFileItsOwnHissAndNamesTheSeed)
{
    // The same audio under two names: only the seed can tell them apart.
    ASSERT_TRUE (library.getChildFile ("doors/wood/slam.wav").copyFileTo (library.getChildFile ("doors/wood/slam2.wav")));
    const auto r = render ({ "--set", "noise=100", "--seed", "per-file", library.getFullPathName().toStdString(), "--out-dir",
                             out.getFullPathName().toStdString() });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    EXPECT_NE (bytesOf (out.getChildFile ("doors/wood/slam.wav")), bytesOf (out.getChildFile ("doors/wood/slam2.wav")));

    // The printed seed renders the same file again on its own.
    const auto line = r.out.substr (r.out.find ("/doors/wood/slam2.wav ("));
    const auto at = line.find ("seed ");
    ASSERT_NE (at, std::string::npos) << r.out;
    // Skips the five characters of "seed " and stops before the closing bracket. For "seed 42)"
    // with at = 0 the bracket is at 7, so 7 - 0 - 5 = 2 characters are taken: "42".
    const auto seed = line.substr (at + 5, line.find (')', at) - at - 5);
    ASSERT_EQ (render ({ "--set", "noise=100", "--seed", seed, library.getChildFile ("doors/wood/slam2.wav").getFullPathName().toStdString(),
                         path ("again.wav") }).exitCode, 0);
    EXPECT_EQ (bytesOf (dir.getChildFile ("again.wav")), bytesOf (out.getChildFile ("doors/wood/slam2.wav")));
}

TEST_F (RenderCli, SeedStartsTheTapesRandomSequenceAndItsAbsenceKeepsTheFixedOne)
{
    const auto run = [this] (std::vector<std::string> seed, const char* name) {
        // The mix is fully wet, so the compared samples carry the noise without the dry signal.
        seed.insert (seed.end(), { "--set", "noise=100", "--set", "mix=100", input.getFullPathName().toStdString(), path (name) });
        EXPECT_EQ (render (seed).exitCode, 0) << name;
        return readWav (dir.getChildFile (name));
    };
    const auto plain = run ({}, "plain.wav");
    const auto again = run ({}, "again.wav");
    const auto seven = run ({ "--seed", "7" }, "seven.wav");
    const auto sevenAgain = run ({ "--seed", "7" }, "seven2.wav");
    const auto eight = run ({ "--seed", "8" }, "eight.wav");
    // The comparisons below dereference all five, so an unreadable output has to end the test
    // here.
    ASSERT_TRUE (plain && again && seven && sevenAgain && eight);
    const auto difference = [] (const WavContents& a, const WavContents& b) {
        return maxDifference (a.audio, 0, 0, b.audio, 0, 0, kInputSamples);
    };
    EXPECT_EQ (difference (*plain, *again), 0.0f);
    EXPECT_EQ (difference (*seven, *sevenAgain), 0.0f);
    // The threshold is some 400 times kTwentyFourBitTolerance, so rounding in the 24-bit files
    // cannot pass for a different noise sequence.
    EXPECT_GT (difference (*seven, *eight), 1.0e-4f) << "another seed, the same hiss";
    EXPECT_GT (difference (*plain, *seven), 1.0e-4f);
}
} // namespace
