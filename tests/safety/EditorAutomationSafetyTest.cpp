// A host plays automation into a plug-in whose editor is open: the values
// arrive inside the process call, on the audio thread (VST3 parameter
// changes, LV2 control ports, sample-accurate automation). Whatever the
// editor does to follow them must not make that thread lock or allocate.

#include "AllocationProbe.h"
#include "SafetySupport.h"

#include "spoolwane_ui/SpoolwaneEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace
{

constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 64;
constexpr int kBlocks = 300;

// What the audio thread did over one automated run, and whether the message
// thread kept up.
struct RunCounts
{
    safety::ProbeCounts probe;
    int blocks = 0;
};

// Runs `kBlocks` blocks on an audio thread; before each, every parameter gets
// a new value the way JUCE's format clients hand the host's values over
// (setValueNotifyingHost, listeners called on the calling thread). After each
// block the audio thread waits for this (the message) thread to have run its
// queue, so whatever the editor posted from the audio thread is delivered
// and would be posted again by the next block.
RunCounts runAutomatedBlocks (spoolwane::Spoolwane& processor)
{
    std::atomic<int> blocksDone { 0 };
    std::atomic<int> pumpsDone { 0 };
    std::atomic<bool> finished { false };
    const auto& params = processor.getParameters();

    safety::resetProbe();
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, kBlockSize);
        juce::MidiBuffer midi;
        safety::TestSignal signal (kSampleRate);
        const safety::ScopedAudioThread flag;
        for (int block = 0; block < kBlocks; ++block)
        {
            // A triangle per parameter, each at its own phase, so every value
            // changes in every block.
            for (int k = 0; k < params.size(); ++k)
            {
                const auto phase = static_cast<float> ((block * 7 + k * 13) % 100) / 50.0f;
                params[k]->setValueNotifyingHost (phase <= 1.0f ? phase : 2.0f - phase);
            }
            signal.fill (buffer, kBlockSize);
            processor.processBlock (buffer, midi);

            const int pumpsBefore = pumpsDone.load();
            blocksDone.store (block + 1);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
            while (pumpsDone.load() < pumpsBefore + 2 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
        }
        finished.store (true);
    });

    while (! finished.load())
    {
        safety::pumpMessages();
        pumpsDone.fetch_add (1);
        std::this_thread::yield();
    }
    audio.join();
    safety::pumpMessages();
    return { safety::probeCounts(), blocksDone.load() };
}

// The same automation with the editor closed and open: the editor must add
// nothing to what the audio thread does. (What JUCE's parameters do there
// themselves, a lock on their listener list for each value, is the same in
// both runs.)
TEST (RealtimeSafety, HostAutomationInsideTheProcessCallWithTheEditorOpenNeitherLocksNorAllocates)
{
    spoolwane::Spoolwane processor;
    processor.setPlayConfigDetails (2, 2, kSampleRate, kBlockSize);
    processor.prepareToPlay (kSampleRate, kBlockSize);
    ASSERT_GT (processor.getParameters().size(), 10);

    // A first run leaves every lazily made thing made (thread-local storage,
    // the engine's first blocks), so both measured runs start alike.
    runAutomatedBlocks (processor);
    const auto closed = runAutomatedBlocks (processor);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (dynamic_cast<spoolwane_ui::SpoolwaneEditor*> (editor.get()), nullptr);
    safety::pumpMessages();
    const auto open = runAutomatedBlocks (processor);
    if (open.probe.total() != closed.probe.total())
        safety::printOffenders();
    editor.reset();
    safety::pumpMessages();
    safety::resetProbe();

    ASSERT_EQ (closed.blocks, kBlocks);
    ASSERT_EQ (open.blocks, kBlocks);
    EXPECT_EQ (closed.probe.allocations, 0u);
    EXPECT_EQ (closed.probe.releases, 0u);
    EXPECT_EQ (open.probe.allocations, 0u) << "with the editor open";
    EXPECT_EQ (open.probe.releases, 0u) << "with the editor open";
    EXPECT_EQ (open.probe.locks, closed.probe.locks) << "locks on the audio thread with the editor open, and closed";
}

} // namespace
