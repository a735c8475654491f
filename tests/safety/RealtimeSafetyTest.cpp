// The audio thread must never allocate, free or lock, whatever the host and
// the user do on other threads at the same time. This binary interposes the
// allocator and the lock functions (AllocationProbe.cpp) and drives the
// processor through the hardest traffic a session can produce.

#include "AllocationProbe.h"
#include "QuietAudioThread.h"
#include "SafetySupport.h"

#include "pq/look/Snapshot.h"
#include "spoolwane_ui/SpoolwaneEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;

// Calls through volatile pointers so the optimiser cannot remove a paired
// allocation and release.
void* (*volatile cMalloc) (std::size_t) = &std::malloc;
void (*volatile cFree) (void*) = &std::free;

TEST (AllocationProbe, CountsAllocationsReleasesAndLocksOnTheAudioThread)
{
    safety::resetProbe();

    std::thread audio ([] {
        const safety::ScopedAudioThread flag;

        void* p = cMalloc (64);
        cFree (p);

        int* volatile q = new int (7);
        delete q;

        std::mutex m;
        m.lock();
        m.unlock();

        juce::CriticalSection section;
        const juce::ScopedLock sl (section);
    });
    audio.join();

    const auto counts = safety::probeCounts();
    EXPECT_GE (counts.allocations, 2u);
    EXPECT_GE (counts.releases, 2u);
    EXPECT_GE (counts.locks, 2u);
    safety::resetProbe();
}

// A product hook that misbehaves the way a real fault would, deep inside
// processBlock: the probe must see through the whole processing path.
class MisbehavingProcessor : public spoolwane::Spoolwane
{
public:
    juce::CriticalSection lock;

    void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        const juce::ScopedLock sl (lock);
        juce::String scratch;
        scratch << "block of " << buffer.getNumSamples();
        spoolwane::Spoolwane::processAudio (buffer, midi);
    }
};

TEST (AllocationProbe, SeesAFaultInsideProcessBlock)
{
    MisbehavingProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 64);
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;

    safety::resetProbe();
    std::thread audio ([&] {
        const safety::ScopedAudioThread flag;
        processor.processBlock (buffer, midi);
    });
    audio.join();

    const auto counts = safety::probeCounts();
    EXPECT_GE (counts.allocations, 1u);
    EXPECT_GE (counts.locks, 1u);
    safety::resetProbe();
}

TEST (AllocationProbe, IgnoresOtherThreads)
{
    safety::resetProbe();

    std::thread other ([] {
        void* p = cMalloc (64);
        cFree (p);
        std::vector<int> v (100, 1);
        std::mutex m;
        const std::lock_guard<std::mutex> lock (m);
    });
    other.join();

    EXPECT_EQ (safety::probeCounts().total(), 0u);
}

//==============================================================================
// The stress session. The audio thread runs flat out; the other threads are
// a host automating every parameter, a host restoring state from its own
// thread, and the message thread loading programs and driving Vary.

constexpr double kSampleRate = 48000.0;
constexpr int kMaxBlock = 1024;

struct Session
{
    spoolwane::Spoolwane processor;
    safety::ScriptedPlayHead playHead;

    std::atomic<bool> stop { false };
    std::atomic<std::int64_t> blocksProcessed { 0 };
    std::atomic<bool> outputFinite { true };

    // The host serialises its own control calls (program changes, state
    // restores); only the audio thread runs against them unsynchronised.
    std::mutex hostCalls;

    Session()
    {
        processor.setPlayConfigDetails (2, 2, kSampleRate, kMaxBlock);
        processor.prepareToPlay (kSampleRate, kMaxBlock);
        processor.setPlayHead (&playHead);
    }

    ~Session() { processor.setPlayHead (nullptr); }

    // Lets the audio thread run for at least `count` blocks and `minimum`
    // wall time, pumping the message queue meanwhile.
    void waitForBlocks (std::int64_t count, std::chrono::milliseconds minimum)
    {
        const auto target = blocksProcessed.load() + count;
        const auto until = std::chrono::steady_clock::now() + minimum;
        while ((blocksProcessed.load() < target || std::chrono::steady_clock::now() < until) && ! stop.load())
        {
            safety::pumpMessages();
            std::this_thread::sleep_for (200us);
        }
    }
};

void runAudioThread (Session& session)
{
    // Everything the audio callback needs exists before it starts. Like a
    // plug-in wrapper, each block wraps the host's channel memory in a buffer
    // that refers to it.
    juce::AudioBuffer<float> storage (2, kMaxBlock);
    float* const channels[] = { storage.getWritePointer (0), storage.getWritePointer (1) };
    juce::MidiBuffer midi;
    safety::TestSignal signal (kSampleRate);
    safety::TestRandom random (99);
    static constexpr int kBlockSizes[] = { 512, 1, 64, 333, 1024, 0, 127, 256, 17, 480 };

    const safety::ScopedAudioThread flag;

    std::int64_t block = 0;
    while (! session.stop.load())
    {
        const int n = kBlockSizes[block % std::size (kBlockSizes)];

        // Tempo glides through and past the clock's limits, the transport
        // stops now and then, and sometimes loops back.
        auto& head = session.playHead;
        head.bpm = 90.0 + 80.0 * std::sin (static_cast<double> (block) * 0.01);
        if (block % 700 == 0)
            head.bpm = (block / 700) % 2 == 0 ? 5.0 : 2500.0;
        head.playing = (block / 300) % 4 != 3;
        head.reportTempo = (block / 450) % 5 != 4;
        if (random.below (200) == 0)
            head.ppq = std::max (0.0, head.ppq - 8.0);

        juce::AudioBuffer<float> buffer (channels, 2, n);
        signal.fill (buffer, n);
        session.processor.processBlock (buffer, midi);
        head.advance (n, kSampleRate);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    session.outputFinite.store (false);

        ++block;
        session.blocksProcessed.store (block);
    }
}

void runAutomationThread (Session& session)
{
    auto& params = session.processor.getParameters();
    safety::TestRandom random (7);
    int step = 0;

    while (! session.stop.load())
    {
        // A slow sweep of every parameter up and down, with the profile and
        // the motor switched far faster than their crossfade and glide.
        const float phase = static_cast<float> (step % 200) / 100.0f;
        const float sweep = phase <= 1.0f ? phase : 2.0f - phase;
        for (auto* p : params)
            p->setValueNotifyingHost (sweep);

        if (auto* profile = safety::findParameter (session.processor, "profile"))
            profile->setValueNotifyingHost (random.unit());
        if (step % 5 == 0)
            if (auto* running = safety::findParameter (session.processor, "running"))
                running->setValueNotifyingHost (running->getValue() > 0.5f ? 0.0f : 1.0f);

        ++step;
        std::this_thread::sleep_for (2ms);
    }
}

void runStateThread (Session& session, const std::vector<juce::MemoryBlock>& states)
{
    size_t i = 0;
    while (! session.stop.load())
    {
        {
            const std::lock_guard<std::mutex> lock (session.hostCalls);
            const auto& state = states[i++ % states.size()];
            session.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
            juce::MemoryBlock saved;
            session.processor.getStateInformation (saved);
        }
        std::this_thread::sleep_for (15ms);
    }
}

// A few states to restore: the fresh one, a program with every Vary amount
// set at a fast rate, and one with the motor stopped.
std::vector<juce::MemoryBlock> makeStates (spoolwane::Spoolwane& p)
{
    std::vector<juce::MemoryBlock> states;
    states.push_back (safety::saveState (p));

    p.setCurrentProgram (9);
    const auto& params = p.getParameters();
    for (int i = 0; i < params.size(); ++i)
        if (safety::isFloatParameter (params[i]))
            p.setVaryAmount (i, 0.5f);
    p.setVaryRate (0);
    states.push_back (safety::saveState (p));

    p.setCurrentProgram (5);
    safety::setPlain (p, "running", 0.0f);
    states.push_back (safety::saveState (p));

    p.setCurrentProgram (0);
    return states;
}

TEST (RealtimeSafety, AudioThreadNeitherAllocatesNorLocksUnderHostAndUserTraffic)
{
    Session session;
    const auto states = makeStates (session.processor);
    const auto& params = session.processor.getParameters();
    const auto rateCount = static_cast<int> (halden::BaseProcessor::rateDivisions().size());
    ASSERT_EQ (rateCount, 17);

    safety::resetProbe();

    std::thread audio (runAudioThread, std::ref (session));
    std::thread automation (runAutomationThread, std::ref (session));
    std::thread host (runStateThread, std::ref (session), std::cref (states));

    // This thread is the message thread: programs, Vary amounts and rates.
    for (int rate = 0; rate < rateCount; ++rate)
    {
        {
            const std::lock_guard<std::mutex> lock (session.hostCalls);
            session.processor.setCurrentProgram (rate % session.processor.getNumPrograms());
            for (int i = 0; i < params.size(); ++i)
                if (safety::isFloatParameter (params[i]))
                    session.processor.setVaryAmount (i, 0.05f + 0.45f * static_cast<float> ((i + rate) % 4) / 3.0f);
            session.processor.setVaryRate (rate);
        }
        session.waitForBlocks (120, 250ms);

        // Amounts crossing zero change the active count while processing.
        for (int i = 0; i < params.size(); ++i)
            session.processor.setVaryAmount (i, 0.0f);
        session.waitForBlocks (10, 20ms);
        for (int i = 0; i < params.size(); ++i)
            if (safety::isFloatParameter (params[i]))
                session.processor.setVaryAmount (i, 0.5f);
        session.waitForBlocks (60, 100ms);
    }

    session.stop.store (true);
    audio.join();
    automation.join();
    host.join();
    safety::pumpMessages();

    safety::expectQuietAudioThread();
    EXPECT_GE (session.blocksProcessed.load(), rateCount * 190);
    EXPECT_TRUE (session.outputFinite.load());
}

// The editor open beside the audio: its displays read the engine's published
// values on every frame, it is painted, and the user turns knobs, switches the
// profile and the motor and rolls a dice, all on this (the message) thread.
TEST (RealtimeSafety, AudioThreadStaysCleanWithTheEditorOpenAndItsDisplaysTicking)
{
    Session session;
    std::unique_ptr<juce::AudioProcessorEditor> opened (session.processor.createEditor());
    auto* editor = dynamic_cast<spoolwane_ui::SpoolwaneEditor*> (opened.get());
    ASSERT_NE (editor, nullptr);
    editor->setSize (2 * editor->getWidth(), 2 * editor->getHeight());
    auto& trace = editor->getTrace();
    auto& gauge = editor->getGauge();
    auto* wow = editor->getKnob ("wow");
    auto* time = editor->getKnob ("time");
    ASSERT_NE (wow, nullptr);
    ASSERT_NE (time, nullptr);

    safety::resetProbe();
    std::thread audio (runAudioThread, std::ref (session));

    const int tracePaintsBefore = trace.getRepaintRequestCount();
    double clock = 0.0;
    for (int frame = 0; frame < 240; ++frame)
    {
        clock += 1.0 / 60.0;
        trace.handleVerticalBlank (clock);
        gauge.handleVerticalBlank (clock);
        if (frame % 8 == 0)
        {
            EXPECT_TRUE (pq::renderSnapshot (*editor).isValid());
        }

        switch (frame % 60)
        {
            case 10: wow->slider.setValue (10.0 + frame % 80, juce::sendNotificationSync); break;
            case 20: time->slider.setValue (0.2 + 0.01 * (frame % 50), juce::sendNotificationSync); break;
            case 30: editor->getProfileBox().setSelectedItemIndex ((frame / 60) % 8, juce::sendNotificationSync); break;
            case 40: editor->getRunButton().triggerClick(); break;
            case 50:
                if (! editor->getSectionDice().getButtons().empty())
                    editor->getSectionDice().getButtons().front().second->triggerClick();
                break;
            default: break;
        }
        session.waitForBlocks (4, 16ms);
    }

    session.stop.store (true);
    audio.join();
    safety::pumpMessages();
    const int traceRepaints = trace.getRepaintRequestCount() - tracePaintsBefore;
    opened.reset();
    safety::pumpMessages();

    safety::expectQuietAudioThread();
    EXPECT_GT (traceRepaints, 100) << "the trace followed the audio";
    EXPECT_TRUE (session.outputFinite.load());
}

} // namespace
