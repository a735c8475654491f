#pragma once

#include "halden/BaseProcessor.h"
#include "halden/controls/ParameterPoller.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace juce
{
// JUCE's dispatch of one queued message (juce_events): clicks arrive as posted messages.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace halden_test
{
/** Runs what is queued on the message thread and, while bound controls
    exist, until they have asked their parameters once more (at most 5 s):
    afterwards every control shows a value set before the call. */
inline void showParameterValues()
{
    const auto roundsBefore = halden::ParameterPoller::roundsCompleted();
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
    while (halden::ParameterPoller::isPolling() && halden::ParameterPoller::roundsCompleted() <= roundsBefore
           && juce::Time::getMillisecondCounter() < deadline)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** The product's own processor, as a host would create it. */
class WithSpoolwane : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioProcessor> plugin { createPluginFilter() };
    halden::BaseProcessor& processor = dynamic_cast<halden::BaseProcessor&> (*plugin);

    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* p = processor.getValueTreeState().getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    static void dispatchPending() { showParameterValues(); }
};

/** Counts the gestures a processor tells its listeners of, as a host counts them. */
class GestureCounter : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begun; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ended; }
    int begun = 0, ended = 0;
};
} // namespace halden_test
