// What the renderer does to files that are already there: a link is written
// through, a cut-short input is rendered only when asked, and an interrupted
// render leaves nothing behind.

#include "RenderCliFixture.h"

#include <csignal>
#include <set>

namespace
{
using namespace render_test;

TEST_F (RenderCli, OutputLinkReplacesTheFileItPointsTo)
{
    const auto folder = dir.getChildFile ("renders");
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("target.wav");
    ASSERT_TRUE (target.replaceWithText ("old render"));
    const auto link = dir.getChildFile ("link.wav");
    ASSERT_TRUE (target.createSymbolicLink (link, false));

    const auto r = render ({ input.getFullPathName().toStdString(), link.getFullPathName().toStdString() });
    ASSERT_EQ (r.exitCode, 0) << r.err;

    EXPECT_TRUE (link.isSymbolicLink()) << "the link itself was replaced";
    const auto out = readWav (target);
    ASSERT_NE (out, nullptr) << "the linked file was not written";
    EXPECT_EQ (out->audio.getNumSamples(), kInputSamples);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "a temporary file was left";
}

struct CutInputCase
{
    const char* name;
    bool (*write) (const juce::File&, const juce::AudioBuffer<float>&, double);
};

void PrintTo (const CutInputCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderCliCutInput : public RenderCli, public ::testing::WithParamInterface<CutInputCase>
{
};

TEST_P (RenderCliCutInput, AllowTruncatedRendersOnlyWhatIsThere)
{
    const auto cut = dir.getChildFile (juce::String ("cut.") + GetParam().name);
    ASSERT_TRUE (GetParam().write (cut, original, kRateHz));
    ASSERT_TRUE (cutShort (cut, 0.5));

    const auto r = render ({ "--allow-truncated", "--set", "mix=0", cut.getFullPathName().toStdString(), path ("out.wav") });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    EXPECT_NE (r.out.find ("cut short"), std::string::npos) << r.out;

    const auto out = readWav (dir.getChildFile ("out.wav"));
    ASSERT_NE (out, nullptr);
    const int kept = out->audio.getNumSamples();
    EXPECT_LT (kept, kInputSamples * 3 / 4) << "padding was rendered as audio";
    EXPECT_GT (kept, kInputSamples / 4);
    // What is kept is the input itself (the dry path at mix 0), not silence.
    EXPECT_LT (maxDifference (out->audio, 0, 0, original, 0, 0, kept / 2), 1.0e-3f);
    EXPECT_GT (out->audio.getRMSLevel (0, 0, kept), 0.1f);
}

INSTANTIATE_TEST_SUITE_P (Formats, RenderCliCutInput,
                          ::testing::Values (CutInputCase { "wav", &writeWav }, CutInputCase { "flac", &writeFlac }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (RenderCli, InterruptRemovesTheTemporaryFileAndKeepsTheOutput)
{
    // Long enough, at one-sample blocks, that the render is still running
    // when the signal arrives.
    const auto longInput = dir.getChildFile ("long.wav");
    ASSERT_TRUE (writeWav (longInput, makeTestSignal (1, (int) kRateHz * 40)));
    const auto output = dir.getChildFile ("out.wav");
    ASSERT_TRUE (output.replaceWithText ("earlier render, keep me"));
    const auto before = listing();

    // The temporary file may have no name at all, so the signal goes once
    // the renderer holds a file open in the folder other than its input.
    const auto temporaryAppeared = [this, &longInput] (int pid) { return holdsFileIn (pid, dir, longInput); };

    const auto r = runProcess (SPOOLWANE_RENDER_EXE,
                               { "--block", "1", longInput.getFullPathName().toStdString(), output.getFullPathName().toStdString() },
                               { "HOME=" + home.getFullPathName().toStdString() }, Interruption { SIGINT, temporaryAppeared });

    EXPECT_EQ (r.exitCode, 128 + SIGINT) << "the render finished before the signal or died of it: " << r.err;
    EXPECT_EQ (listing(), before) << "a temporary file was left or the output was touched";
    EXPECT_EQ (output.loadFileAsString(), "earlier render, keep me");
}
} // namespace
