// Everything a user and a host can do on the message thread, done as fast as
// possible while the audio thread processes and applies host automation.
// Under ThreadSanitizer (the sanitizer build of this test) any unsynchronised
// access between the two threads is reported; in the ordinary build the test
// still checks that the processor comes out of it whole.

#include "SafetySupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

constexpr double kSampleRate = 48000.0;
constexpr int kBlock = 256;

struct AudioSide
{
    spoolwane::Spoolwane& processor;
    safety::ScriptedPlayHead playHead;
    std::atomic<bool> stop { false };
    std::atomic<std::int64_t> blocks { 0 };
    std::atomic<bool> finite { true };

    explicit AudioSide (spoolwane::Spoolwane& p) : processor (p) {}

    void run()
    {
        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer midi;
        safety::TestSignal signal (kSampleRate);
        safety::TestRandom random (31);
        auto& params = processor.getParameters();

        while (! stop.load())
        {
            // VST3 hosts deliver automation on the audio thread, just before
            // the block it belongs to.
            params[random.below (params.size())]->setValueNotifyingHost (random.unit());

            playHead.playing = (blocks.load() / 100) % 3 != 2;
            signal.fill (buffer, kBlock);
            processor.processBlock (buffer, midi);
            playHead.advance (kBlock, kSampleRate);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < kBlock; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        finite.store (false);

            blocks.fetch_add (1);
        }
    }
};

TEST (Concurrency, MessageThreadActionsWhileTheAudioThreadRuns)
{
    spoolwane::Spoolwane processor;
    processor.setPlayConfigDetails (2, 2, kSampleRate, kBlock);
    processor.prepareToPlay (kSampleRate, kBlock);

    AudioSide audio (processor);
    processor.setPlayHead (&audio.playHead);

    const auto& params = processor.getParameters();
    const auto fresh = safety::saveState (processor);
    safety::TestRandom random (77);

    std::thread audioThread ([&audio] { audio.run(); });

    constexpr int kRounds = 120;
    int presetsLoaded = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        // Host state: save, then restore either that or the fresh state.
        const auto saved = safety::saveState (processor);
        const auto& restore = round % 3 == 0 ? fresh : saved;
        processor.setStateInformation (restore.getData(), static_cast<int> (restore.getSize()));

        processor.setCurrentProgram (round % processor.getNumPrograms());

        for (int i = 0; i < params.size(); ++i)
            if (safety::isFloatParameter (params[i]))
                processor.setVaryAmount (i, random.unit() * 0.5f);
        processor.setVaryRate (round % 17);
        processor.setRandomAmount (random.unit());

        processor.randomize();
        processor.undo();
        processor.redo();
        processor.undo();

        const auto name = "Take " + juce::String (round);
        processor.saveUserPreset (name, round % 2 == 0 ? "Stress" : "User");
        for (const auto& entry : processor.listUserPresets())
            if (entry.name == name && processor.loadUserPreset (entry.file))
                ++presetsLoaded;

        for (int i = 0; i < params.size(); ++i)
            processor.setVaryAmount (i, 0.0f);

        safety::pumpMessages();

        // Give the audio thread a few blocks against every round.
        const auto target = audio.blocks.load() + 4;
        while (audio.blocks.load() < target)
            std::this_thread::yield();
    }

    audio.stop.store (true);
    audioThread.join();
    processor.setPlayHead (nullptr);
    safety::pumpMessages();

    EXPECT_EQ (presetsLoaded, kRounds);
    EXPECT_TRUE (audio.finite.load());
    EXPECT_GE (audio.blocks.load(), kRounds * 4);

    // The processor is still whole: its state survives a round trip.
    const auto before = safety::saveState (processor);
    processor.setStateInformation (before.getData(), static_cast<int> (before.getSize()));
    EXPECT_EQ (safety::saveState (processor), before);
}

// Hosts may save and restore state from their own thread (a project save or
// an undo in the host) while the user works in the editor.
TEST (Concurrency, HostThreadStateCallsWhileTheMessageThreadEdits)
{
    spoolwane::Spoolwane processor;
    processor.setPlayConfigDetails (2, 2, kSampleRate, kBlock);
    processor.prepareToPlay (kSampleRate, kBlock);

    AudioSide audio (processor);
    processor.setPlayHead (&audio.playHead);
    const auto fresh = safety::saveState (processor);
    const auto& params = processor.getParameters();

    std::atomic<bool> stopHost { false };
    std::atomic<int> hostCalls { 0 };
    std::thread audioThread ([&audio] { audio.run(); });
    std::thread hostThread ([&] {
        while (! stopHost.load())
        {
            const auto saved = safety::saveState (processor);
            const auto& restore = hostCalls.load() % 2 == 0 ? saved : fresh;
            processor.setStateInformation (restore.getData(), static_cast<int> (restore.getSize()));
            hostCalls.fetch_add (1);
        }
    });

    safety::TestRandom random (5);
    for (int round = 0; round < 60; ++round)
    {
        processor.setCurrentProgram (round % processor.getNumPrograms());
        for (int i = 0; i < params.size(); ++i)
            processor.setVaryAmount (i, random.unit() * 0.5f);
        processor.setVaryRate (round % 17);
        processor.randomize();
        processor.undo();
        processor.redo();
        processor.saveUserPreset ("Host " + juce::String (round), "Host");
        safety::pumpMessages();
    }

    while (hostCalls.load() < 20)
        std::this_thread::yield();
    stopHost.store (true);
    hostThread.join();
    audio.stop.store (true);
    audioThread.join();
    processor.setPlayHead (nullptr);
    safety::pumpMessages();

    EXPECT_TRUE (audio.finite.load());
    const auto before = safety::saveState (processor);
    processor.setStateInformation (before.getData(), static_cast<int> (before.getSize()));
    EXPECT_EQ (safety::saveState (processor), before);
}

} // namespace
