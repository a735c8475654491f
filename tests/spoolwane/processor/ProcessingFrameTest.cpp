/*
 * Checks how the processor presents itself to a host: accepted channel layouts, handling of
 * unusual buffers, value pointers, fixed properties and reported latency. The audio tests follow
 * the host's order of layout, then prepareToPlay, then processBlock, which works in place on the
 * buffer. Expected samples are compared exactly, since copying or passing a signal through
 * involves no rounding.
 */
#include "spoolwane/Spoolwane.h"

#include <gtest/gtest.h>

namespace
{

using Layout = juce::AudioProcessor::BusesLayout;

Layout makeLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    Layout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

TEST (ProcessingFrame, AcceptsStereoAndMonoInputWithStereoOutputOnly)
{
    spoolwane::Spoolwane processor;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    EXPECT_TRUE (processor.checkBusesLayoutSupported (makeLayout (stereo, stereo)));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (makeLayout (mono, stereo)));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (makeLayout (juce::AudioChannelSet::disabled(), stereo)));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (makeLayout (stereo, mono)));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (makeLayout (mono, mono)));
    // Equal input and output layouts are not enough; the output has to be stereo.
    EXPECT_FALSE (processor.checkBusesLayoutSupported (
        makeLayout (juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (makeLayout (juce::AudioChannelSet::quadraphonic(), stereo)));
}

TEST (ProcessingFrame, MonoInputIsHeardOnBothSides)
{
    spoolwane::Spoolwane processor;
    ASSERT_TRUE (processor.setBusesLayout (makeLayout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    processor.getValueTreeState().getParameter ("mix")->setValueNotifyingHost (0.0f); // dry path only
    processor.prepareToPlay (48000.0, 64);

    const int latency = processor.getLatencySamples();
    // The block spans the latency plus the input, 384 + 64 = 448 frames at this rate, so a signal
    // delayed by the latency still comes out in full within one call.
    const int length = latency + 64;
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();
    for (int i = 0; i < 64; ++i)
        buffer.setSample (0, i, std::sin (0.1f * (float) i));
    buffer.setSample (1, 0, 0.77f); // garbage on the unused input channel must not survive

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int i = 0; i < length; ++i)
        ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i)) << "sample " << i;
}

TEST (ProcessingFrame, OneChannelBufferPassesUntouched)
{
    spoolwane::Spoolwane processor;
    processor.prepareToPlay (48000.0, 32);

    juce::AudioBuffer<float> buffer (1, 32);
    for (int i = 0; i < 32; ++i)
        buffer.setSample (0, i, 0.25f * (float) (i % 5) - 0.5f);
    // A deep copy, needed because processBlock overwrites its argument.
    const juce::AudioBuffer<float> original (buffer);

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (buffer.getSample (0, i), original.getSample (0, i));
}

TEST (ProcessingFrame, ValuePointersFollowParameterKinds)
{
    spoolwane::Spoolwane processor;
    auto& state = processor.getValueTreeState();

    // Choice and switch parameters hand out the value tree's own cell, so there is no second copy
    // to keep in step. An unknown ID gives null.
    EXPECT_EQ (processor.getValuePointer ("profile"), state.getRawParameterValue ("profile"));
    EXPECT_EQ (processor.getValuePointer ("running"), state.getRawParameterValue ("running"));
    EXPECT_EQ (processor.getValuePointer ("nonexistent"), nullptr);

    // Float parameters get their own effective cell, which follows the knob at once.
    const auto* wow = processor.getValuePointer ("wow");
    ASSERT_NE (wow, nullptr);
    EXPECT_NE (wow, state.getRawParameterValue ("wow"));
    EXPECT_FLOAT_EQ (wow->load(), 15.0f);
    // The value set is normalised: 0.42 of the 0 to 100 range reads as 42. No block runs in
    // between, so the cell has to be updated by the parameter change itself, not by processing.
    state.getParameter ("wow")->setValueNotifyingHost (0.42f);
    EXPECT_FLOAT_EQ (wow->load(), 42.0f);
}

TEST (ProcessingFrame, NameTailAndMidi)
{
    spoolwane::Spoolwane processor;
    EXPECT_EQ (processor.getName(), "Corvale Umberine");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

TEST (ProcessingFrame, ReportsTheBaseDelayAsLatency)
{
    spoolwane::Spoolwane processor;
    // The expected latencies are 8 ms rounded to the nearest sample: 0.008 * 44100 = 352.8 gives
    // 353, where truncating would give 352. One processor is prepared again at each rate, so a
    // latency kept from the previous rate would fail.
    for (const auto& [rate, latency] : { std::pair { 44100.0, 353 }, { 48000.0, 384 }, { 96000.0, 768 } })
    {
        processor.prepareToPlay (rate, 512);
        EXPECT_EQ (processor.getLatencySamples(), latency) << rate;
    }
}

} // namespace
