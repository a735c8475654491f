// Timed automation on the command line lands on its exact sample, the same
// as a host that splits its block there and changes the parameter between
// the pieces; and the built-in demo uses it to stop and start the motor.

#include "RenderCliFixture.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
using namespace render_test;

// A host's run of the same input: 512-sample blocks, `id` set to `plainValue`
// between the pieces of the block that holds `changeSample`.
juce::AudioBuffer<float> hostRender (const juce::AudioBuffer<float>& input, juce::int64 changeSample, const char* id,
                                     float plainValue, int& latency)
{
    constexpr int blockSize = 512;
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    processor->setNonRealtime (true);
    processor->setRateAndBufferSizeDetails (kRateHz, blockSize);
    processor->prepareToPlay (kRateHz, blockSize);
    latency = processor->getLatencySamples();

    juce::RangedAudioParameter* param = nullptr;
    for (auto* p : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->paramID == id)
            param = ranged;

    const int total = input.getNumSamples() + latency;
    juce::AudioBuffer<float> output (2, total);
    output.clear();
    output.copyFrom (0, 0, input, 0, 0, input.getNumSamples());
    output.copyFrom (1, 0, input, 1, 0, input.getNumSamples());
    juce::MidiBuffer midi;
    bool changed = false;
    for (int pos = 0; pos < total; pos += blockSize)
    {
        const int n = juce::jmin (blockSize, total - pos);
        int split = n;
        if (! changed && changeSample >= pos && changeSample < pos + n)
            split = (int) (changeSample - pos);
        if (split > 0)
        {
            juce::AudioBuffer<float> first (output.getArrayOfWritePointers(), 2, pos, split);
            processor->processBlock (first, midi);
        }
        if (split < n)
        {
            param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
            changed = true;
            juce::AudioBuffer<float> rest (output.getArrayOfWritePointers(), 2, pos + split, n - split);
            processor->processBlock (rest, midi);
        }
    }
    return output;
}

bool sameFromLatency (const juce::AudioBuffer<float>& host, int latency, const juce::AudioBuffer<float>& cli)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < cli.getNumSamples(); ++i)
            if (host.getSample (ch, i + latency) != cli.getSample (ch, i))
                return false;
    return true;
}

TEST_F (RenderCli, AutomationLandsOnTheExactSampleAsAHostsWould)
{
    // 0.1 s is sample 4800, inside the tenth 512-sample block.
    const auto r = render ({ "--float", "--at", "0.1=mix=0", input.getFullPathName().toStdString(), path ("at.wav") });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    const auto cli = readWav (dir.getChildFile ("at.wav"));
    ASSERT_NE (cli, nullptr);
    ASSERT_EQ (cli->audio.getNumSamples(), kInputSamples);

    // The host plays the same 24-bit samples the renderer read from the file.
    const auto played = readWav (input);
    ASSERT_NE (played, nullptr);
    int latency = 0;
    const auto atTheSample = hostRender (played->audio, 4800, "mix", 0.0f, latency);
    EXPECT_TRUE (sameFromLatency (atTheSample, latency, cli->audio)) << "differs from a host changing mix at sample 4800";
    // The comparison can tell one sample apart.
    const auto oneLater = hostRender (played->audio, 4801, "mix", 0.0f, latency);
    EXPECT_FALSE (sameFromLatency (oneLater, latency, cli->audio));
}

TEST_F (RenderCli, DemoStopsAndRestartsTheMotor)
{
    const auto r = render ({ "--demo", path ("demo.wav") });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    const auto demo = readWav (dir.getChildFile ("demo.wav"));
    ASSERT_NE (demo, nullptr);

    const auto level = [&demo] (double fromSeconds, double toSeconds) {
        const int start = (int) (fromSeconds * kRateHz);
        return demo->audio.getRMSLevel (0, start, (int) ((toSeconds - fromSeconds) * kRateHz));
    };
    const float running = level (3.5, 4.5), halted = level (5.6, 6.2), restarted = level (7.0, 8.0);
    EXPECT_LT (halted, 0.25f * running) << "the tape did not stop";
    EXPECT_GT (restarted, 0.5f * running) << "the tape did not start again";
}
} // namespace
