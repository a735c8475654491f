// Each factory program's render of a fixed signal, as 1.0.0 made it: this
// build's render stays within the engine's fidelity bound of it, so a change
// of sound is never an accident.

#include "CorpusFiles.h"
#include "ProgramRender.h"
#include "ReferenceBound.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

std::vector<float> readFloats (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    std::vector<float> samples (std::filesystem::file_size (file) / sizeof (float));
    in.read (reinterpret_cast<char*> (samples.data()), (std::streamsize) (samples.size() * sizeof (float)));
    return in ? samples : std::vector<float> {};
}

spoolwane::test::Stereo deinterleave (const std::vector<float>& interleaved)
{
    spoolwane::test::Stereo stereo (interleaved.size() / 2);
    for (std::size_t i = 0; i < stereo.size(); ++i)
    {
        stereo.left[i] = interleaved[2 * i];
        stereo.right[i] = interleaved[2 * i + 1];
    }
    return stereo;
}

// "program-NN-name.f32": NN is the program.
int programOf (const std::filesystem::path& file)
{
    return std::stoi (file.filename().string().substr (8, 2));
}

class FrozenRender : public ::testing::TestWithParam<std::filesystem::path>
{
};

TEST_P (FrozenRender, StaysWithinTheFidelityBound)
{
    const auto frozen = readFloats (GetParam());
    ASSERT_EQ (frozen.size(), corpus::kRenderFrames * 2) << "a frozen render of another length";
    const int program = programOf (GetParam());
    const auto now = corpus::renderProgram (program);
    ASSERT_EQ (now.size(), frozen.size());

    // The crusher quantises: a last-bit difference may flip a level there.
    spoolwane::Spoolwane probe;
    probe.setCurrentProgram (program);
    const bool quantises = probe.getParameters()[(int) spoolwane::parameterIndex ("crush")]->getValue() > 0.0f;

    spoolwane::test::Deviation deviation;
    deviation.add (deinterleave (now), deinterleave (frozen));
    deviation.expectWithinBound (quantises);
}

INSTANTIATE_TEST_SUITE_P (Saved100, FrozenRender, ::testing::ValuesIn (corpus::filesIn ("renders", ".f32")),
                          corpus::testName);

} // namespace
