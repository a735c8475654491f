/*
 * Drives the whole processor through its host-facing calls and compares it with a TapeEngine run
 * by hand, or with fixed speed and latency figures. Parameter values go in through setPlain; the
 * main test reads them back, turns them into engine settings and sends the same samples through
 * both paths. The engines carry state from block to block, so both need the same rate, starting
 * settings and sequence of block sizes for the exact comparison to hold.
 */
#include "spoolwane/Spoolwane.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstring>
#include <map>

namespace
{

using spoolwane::TapeEngine;

void setPlain (spoolwane::Spoolwane& processor, const char* id, float plainValue)
{
    auto* parameter = processor.getValueTreeState().getParameter (id);
    // A failed ASSERT returns from this helper only; the calling test carries on with the
    // parameter unset.
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// The engine's settings as the product derives them from the parameters' plain
// values, computed here independently of the processor's own snapshot.
TapeEngine::Settings expectedSettings (const std::map<std::string, float>& plain)
{
    TapeEngine::Settings s;
    s.wow = plain.at ("wow") * 0.01f;
    s.flutter = plain.at ("flutter") * 0.01f;
    s.dropout = plain.at ("dropout") * 0.01f;
    s.drive = plain.at ("drive") * 0.01f;
    s.bias = plain.at ("bias") * 0.01f;
    s.crush = plain.at ("crush") * 0.01f;
    s.width = plain.at ("width") * 0.01f;
    s.noise = plain.at ("noise") * 0.01f;
    s.mix = plain.at ("mix") * 0.01f;
    // Decibels to linear gain: -6 dB gives 10^-0.3, about 0.501.
    s.outputGain = std::pow (10.0f, 0.05f * plain.at ("output"));
    s.time = plain.at ("time");
    s.profile = (int) plain.at ("profile");
    s.running = plain.at ("running") > 0.5f;
    return s;
}

struct ScopedFlushDenormals
{
    // Member initialisers run before the constructor body, so this holds the mode from before the
    // bits are set and the destructor can restore it.
    unsigned int saved = _mm_getcsr();
    // 0x8000 is flush-to-zero and 0x0040 is denormals-are-zero; OR-ing them in leaves the rounding
    // mode and exception masks as they were.
    ScopedFlushDenormals() { _mm_setcsr (saved | 0x8040u); }
    ~ScopedFlushDenormals() { _mm_setcsr (saved); }
};

// The plug-in's output is exactly the engine's output for the same settings:
// the processor snapshots the right values and hands both channels over in
// place, block after block.
TEST (SpoolwaneEngine, ProcessBlockEqualsTheEngineRunDirectly)
{
    const std::map<std::string, float> plain { { "wow", 40.0f },   { "flutter", 65.0f }, { "dropout", 30.0f },
                                               { "drive", 80.0f }, { "profile", 3.0f },  { "width", 60.0f },
                                               { "noise", 45.0f }, { "running", 1.0f },  { "time", 2.5f },
                                               { "bias", 70.0f },  { "crush", 20.0f },   { "mix", 85.0f },
                                               { "output", -6.0f } };
    spoolwane::Spoolwane processor;
    for (const auto& [id, value] : plain)
        setPlain (processor, id.c_str(), value);
    processor.prepareToPlay (48000.0, 512);

    // The values the processor holds after the host's normalised round trip.
    std::map<std::string, float> held;
    // Normalising and converting back can shift a float slightly. The samples are compared for
    // equality, so the direct engine must get the values actually held, not the ones in the table.
    for (const auto& entry : plain)
        held[entry.first] = processor.getValuePointer (entry.first.c_str())->load();
    EXPECT_NEAR (held.at ("wow"), 40.0f, 0.01f);
    EXPECT_EQ (held.at ("profile"), 3.0f);

    TapeEngine engine;
    const auto settings = expectedSettings (held);
    engine.prepare (48000.0, settings);
    EXPECT_EQ (processor.getLatencySamples(), engine.getBaseDelaySamples());

    juce::MidiBuffer midi;
    // Covers an empty block, a single frame and 4096 frames, eight times the 512 given to
    // prepareToPlay. One round is 5498 frames.
    const int blockSizes[] = { 512, 1, 300, 0, 4096, 77, 512 };
    int frame = 0;
    for (int round = 0; round < 6; ++round)
    {
        for (int n : blockSizes)
        {
            juce::AudioBuffer<float> buffer (2, n);
            std::vector<float> left ((size_t) n), right ((size_t) n);
            for (int i = 0; i < n; ++i, ++frame)
            {
                left[(size_t) i] = 0.5f * std::sin (0.03f * (float) frame);
                right[(size_t) i] = 0.4f * std::sin (0.011f * (float) frame + 1.0f);
                buffer.setSample (0, i, left[(size_t) i]);
                buffer.setSample (1, i, right[(size_t) i]);
            }
            processor.processBlock (buffer, midi);
            {
                // The direct engine has to run in the processor's denormal mode, or tiny values in
                // its state could differ. The scope closes before the comparison, restoring the
                // test's own mode.
                ScopedFlushDenormals ftz;
                engine.process (left.data(), right.data(), n, settings);
            }
            for (int i = 0; i < n; ++i)
            {
                // frame has already moved past this block, so subtracting n gives the absolute
                // position of the failing sample.
                ASSERT_EQ (buffer.getSample (0, i), left[(size_t) i]) << "frame " << frame - n + i;
                ASSERT_EQ (buffer.getSample (1, i), right[(size_t) i]) << "frame " << frame - n + i;
            }
        }
    }
    // The processor's engine publishes what the direct one does.
    EXPECT_EQ (processor.getEngine().getBlockCounter(), engine.getBlockCounter());
    EXPECT_EQ (processor.getEngine().getPublishedPitch(), engine.getPublishedPitch());
    EXPECT_EQ (processor.getEngine().getPublishedSpeed(), engine.getPublishedSpeed());
    EXPECT_EQ (processor.getEngine().getPublishedDropout(), engine.getPublishedDropout());
}

TEST (SpoolwaneEngine, StoppingTheMotorParameterGlidesTheEngine)
{
    spoolwane::Spoolwane processor;
    setPlain (processor, "time", 0.5f);
    processor.prepareToPlay (44100.0, 256);
    EXPECT_EQ (processor.getEngine().getPublishedSpeed(), 1.0f);

    setPlain (processor, "running", 0.0f);
    juce::MidiBuffer midi;
    // 441 frames are 10 ms at 44100 Hz, and more than the 256 announced to prepareToPlay.
    juce::AudioBuffer<float> buffer (2, 441);
    for (int k = 0; k < 60; ++k) // 0.6 s
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }
    // Exact equality: the glide has to land on zero, not merely come close.
    EXPECT_EQ (processor.getEngine().getPublishedSpeed(), 0.0f);
}

struct LatencyCounter : juce::AudioProcessorListener
{
    int latencyChanges = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // The callback also reports other kinds of change, so only those flagged as latency are
        // counted.
        latencyChanges += details.latencyChanged ? 1 : 0;
    }
};

TEST (SpoolwaneEngine, ReportsTheBaseDelayAsLatencyAndNotifiesOnlyOnChange)
{
    // changesSoFar is a running total, so a repeated rate must leave it as it was. The latencies
    // are 8 ms in whole samples: 0.008 * 44100 = 352.8, which rounds to 353.
    struct Case { double rate; int latency; int changesSoFar; };
    spoolwane::Spoolwane processor;
    LatencyCounter counter;
    processor.addListener (&counter);
    for (const Case c : { Case { 48000.0, 384, 1 }, Case { 48000.0, 384, 1 }, Case { 96000.0, 768, 2 },
                          Case { 44100.0, 353, 3 }, Case { 44100.0, 353, 3 } })
    {
        SCOPED_TRACE (c.rate);
        processor.prepareToPlay (c.rate, 512);
        EXPECT_EQ (processor.getLatencySamples(), c.latency);
        EXPECT_EQ (counter.latencyChanges, c.changesSoFar);
    }
    // counter is destroyed before processor, being declared later, so it must be detached while
    // both are alive.
    processor.removeListener (&counter);
}

} // namespace
