// `-` for standard input and output: a render in a pipeline writes exactly
// the bytes it writes to a file, and its messages keep off the audio.

#include "RenderCliFixture.h"

namespace
{
using namespace render_test;

// The renderer in a shell pipeline, with the test's quoting kept simple:
// every path here is a temporary folder without spaces or quotes.
ProcessResult shell (const std::string& command, const juce::File& home)
{
    return runProcess ("/bin/sh", { "-c", command }, { "HOME=" + home.getFullPathName().toStdString() });
}

struct PipeCase
{
    const char* name;
    const char* format; // of the file going through the pipe
};

void PrintTo (const PipeCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderPipes : public RenderCli, public ::testing::WithParamInterface<PipeCase>
{
};

TEST_P (RenderPipes, WriteTheBytesAFileWouldHold)
{
    const std::string exe = SPOOLWANE_RENDER_EXE;
    const auto format = std::string (GetParam().format);
    const auto direct = path ("direct." + format), piped = path ("piped." + format);
    ASSERT_EQ (render ({ "--set", "wow=70", input.getFullPathName().toStdString(), direct }).exitCode, 0);

    // Standard output: the audio only, the summary on standard error.
    const auto out = shell (exe + " --set wow=70 " + input.getFullPathName().toStdString() + " - --format " + format + " > " + piped, home);
    ASSERT_EQ (out.exitCode, 0) << out.err;
    EXPECT_NE (out.err.find ("-> standard output"), std::string::npos) << out.err;
    juce::MemoryBlock a, b;
    ASSERT_TRUE (juce::File (direct).loadFileAsData (a));
    ASSERT_TRUE (juce::File (piped).loadFileAsData (b));
    EXPECT_EQ (a, b);

    // Standard input, through a pipe that cannot seek, gives the render a file gives.
    const auto viaStdin = shell ("cat " + direct + " | " + exe + " --set mix=40 - " + path ("from-pipe.wav"), home);
    ASSERT_EQ (viaStdin.exitCode, 0) << viaStdin.err;
    ASSERT_EQ (render ({ "--set", "mix=40", direct, path ("from-file.wav") }).exitCode, 0);
    ASSERT_TRUE (dir.getChildFile ("from-pipe.wav").loadFileAsData (a));
    ASSERT_TRUE (dir.getChildFile ("from-file.wav").loadFileAsData (b));
    EXPECT_EQ (a, b);
}

INSTANTIATE_TEST_SUITE_P (Formats, RenderPipes,
                          ::testing::Values (PipeCase { "wav", "wav" }, PipeCase { "flac", "flac" }, PipeCase { "aiff", "aiff" }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
