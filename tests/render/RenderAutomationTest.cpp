// Timed automation on the command line lands on its exact sample of the
// input's (and the compensated output's) timeline, the same as a host that
// splits its block there and changes the parameter between the pieces; the
// built-in demo uses it to stop and start the motor; --tail lets a motor
// stop near the end glide to its halt.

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

    // The host plays the same 24-bit samples the renderer read from the file;
    // what it hears at 4800 once its latency is compensated, it processed a
    // latency later.
    const auto played = readWav (input);
    ASSERT_NE (played, nullptr);
    int latency = 0;
    const auto atTheSample = hostRender (played->audio, 4800 + kLatencyAt48k, "mix", 0.0f, latency);
    ASSERT_EQ (latency, kLatencyAt48k);
    EXPECT_TRUE (sameFromLatency (atTheSample, latency, cli->audio)) << "differs from a host changing mix at sample 4800";
    // The comparison can tell one sample apart.
    const auto oneLater = hostRender (played->audio, 4801 + kLatencyAt48k, "mix", 0.0f, latency);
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
// Where in the output a change made with --at is first heard, found against
// the same render without it.
struct TimedChangeCase
{
    const char* id;
    const char* value;
};

class RenderTimedChange : public RenderCli, public ::testing::WithParamInterface<TimedChangeCase>
{
protected:
    int firstChangedSample (const std::vector<std::string>& options)
    {
        const auto run = [&] (const std::vector<std::string>& extra, const char* name) -> std::unique_ptr<WavContents> {
            auto args = options;
            args.insert (args.end(), extra.begin(), extra.end());
            args.push_back (input.getFullPathName().toStdString());
            args.push_back (path (name));
            const auto r = render (args);
            EXPECT_EQ (r.exitCode, 0) << r.err;
            return readWav (dir.getChildFile (name));
        };
        const auto plain = run ({ "--float" }, "plain.wav");
        const auto changed = run ({ "--float", "--at", std::string ("0.1=") + GetParam().id + "=" + GetParam().value }, "at.wav");
        if (plain == nullptr || changed == nullptr || plain->audio.getNumSamples() != changed->audio.getNumSamples())
            return -2;
        for (int i = 0; i < plain->audio.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                if (plain->audio.getSample (ch, i) != changed->audio.getSample (ch, i))
                    return i;
        return -1;
    }
};

TEST_P (RenderTimedChange, IsFirstHeardAtTheRequestedSample)
{
    // 0.1 s is sample 4800 of the input, and of the compensated output.
    EXPECT_EQ (firstChangedSample ({}), 4800);
}

TEST_P (RenderTimedChange, SitsTheLatencyLaterWhenItIsKept)
{
    EXPECT_EQ (firstChangedSample ({ "--keep-latency" }), 4800 + kLatencyAt48k);
}

INSTANTIATE_TEST_SUITE_P (Parameters, RenderTimedChange,
                          ::testing::Values (TimedChangeCase { "output", "-12" }, TimedChangeCase { "wow", "80" },
                                             TimedChangeCase { "mix", "0" }, TimedChangeCase { "noise", "60" },
                                             TimedChangeCase { "running", "off" }, TimedChangeCase { "drive", "90" }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.id); });

TEST_F (RenderCli, AMotorStopNearTheEndGlidesToItsHaltWithTail)
{
    // The motor stops 0.05 s before the end; its glide takes 0.5 s.
    const std::vector<std::string> stop { "--set", "time=0.5", "--at", "0.2=running=off" };
    const auto run = [&] (std::vector<std::string> args, const char* name) {
        args.insert (args.begin(), stop.begin(), stop.end());
        args.push_back (input.getFullPathName().toStdString());
        args.push_back (path (name));
        return render (args);
    };

    const auto cut = run ({}, "cut.wav");
    ASSERT_EQ (cut.exitCode, 0) << cut.err;
    EXPECT_NE (cut.err.find ("--tail"), std::string::npos) << "no hint that the glide was cut off: " << cut.err;
    const auto cutAudio = readWav (dir.getChildFile ("cut.wav"));
    ASSERT_NE (cutAudio, nullptr);
    EXPECT_EQ (cutAudio->audio.getNumSamples(), kInputSamples);

    const auto tailed = run ({ "--tail", "2" }, "tail.wav");
    ASSERT_EQ (tailed.exitCode, 0) << tailed.err;
    EXPECT_EQ (tailed.err.find ("--tail"), std::string::npos) << "hinted although the glide ended: " << tailed.err;
    const auto audio = readWav (dir.getChildFile ("tail.wav"));
    ASSERT_NE (audio, nullptr);
    const int length = audio->audio.getNumSamples();
    EXPECT_GT (length, kInputSamples + (int) (0.3 * kRateHz)) << "the glide was not rendered";
    EXPECT_LT (length, kInputSamples + (int) (2.0 * kRateHz)) << "the silence after the halt was not trimmed";
    // What is there before the end of the input is the same render.
    EXPECT_EQ (maxDifference (audio->audio, 0, 0, cutAudio->audio, 0, 0, kInputSamples), 0.0f);
    // It ends faded out, not at full level.
    EXPECT_LT (audio->audio.getMagnitude (length - 480, 480), 1.0e-4f);
}

TEST_F (RenderCli, TailNeverTrimsIntoTheInput)
{
    // A silent input with no hiss: everything is digital silence, and the
    // output still lasts as long as the input.
    juce::AudioBuffer<float> silence (2, kInputSamples);
    silence.clear();
    ASSERT_TRUE (writeWav (input, silence));
    const auto r = render ({ "--set", "noise=0", "--tail", "1", input.getFullPathName().toStdString(), path ("out.wav") });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    const auto out = readWav (dir.getChildFile ("out.wav"));
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (out->audio.getNumSamples(), kInputSamples);
}
} // namespace
