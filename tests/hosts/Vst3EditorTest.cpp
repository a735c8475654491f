// The plug-in's editor as a DAW shows it: opened through JUCE's VST3 hosting,
// embedded in a window of the host's, resized by the host and closed, again
// and again, while the host's audio thread keeps processing. Needs a display:
// CTest runs these under xvfb-run.

#include "../support/X11Atoms.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <memory>
#include <thread>
#include <unistd.h>

#ifndef SPOOLWANE_VST3_BUNDLE
#error "SPOOLWANE_VST3_BUNDLE must name the built .vst3 bundle"
#endif

namespace
{
constexpr double kSampleRateHz = 48000.0;
constexpr int kBlockSize = 256;
// The tape editor's natural size; it scales between 60 % and 250 % of it.
constexpr int kNaturalWidth = 592;
constexpr int kNaturalHeight = 408;
constexpr int kSmallestWidth = 355; // 60 %, rounded
constexpr int kSmallestHeight = 245;
constexpr int kRounds = 20;
constexpr double kRatio = (double) kNaturalWidth / kNaturalHeight;

// The process's resident memory, from the kernel's own count.
long residentKilobytes()
{
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), true);
    return fields.size() > 1 ? (long) (fields[1].getLargeIntValue() * (juce::int64) getpagesize() / 1024) : -1;
}

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Gives the plug-in's side time to answer, on a busy machine too.
template <typename Condition>
bool pumpUntil (Condition condition, int milliseconds = 3000)
{
    for (int waited = 0; waited < milliseconds && ! condition(); waited += 20)
        pump (20);
    return condition();
}

class Vst3Editor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty() || ! test_support::keepWindowManagerAtoms())
            GTEST_SKIP() << "the editor needs a display; CTest runs this under xvfb-run";

        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, SPOOLWANE_VST3_BUNDLE);
        ASSERT_EQ (found.size(), 1) << SPOOLWANE_VST3_BUNDLE;
        juce::String error;
        instance = format.createInstanceFromDescription (*found.getFirst(), kSampleRateHz, kBlockSize, error);
        ASSERT_NE (instance, nullptr) << error;
        instance->prepareToPlay (kSampleRateHz, kBlockSize);
    }

    void TearDown() override
    {
        if (instance != nullptr)
            instance->releaseResources();
        instance.reset();
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// The host's audio thread, processing a tone until told to stop, so the
// editor's displays have something to follow.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioProcessor& p) : processor (p), thread ([this] { run(); }) {}
    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    int blocks() const { return processed.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, kBlockSize);
        juce::MidiBuffer midi;
        double phase = 0.0;
        while (running)
        {
            for (int i = 0; i < kBlockSize; ++i)
            {
                const auto x = (float) (0.3 * std::sin (phase));
                phase = std::fmod (phase + 2.0 * juce::MathConstants<double>::pi * 220.0 / kSampleRateHz,
                                   2.0 * juce::MathConstants<double>::pi);
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            processor.processBlock (buffer, midi);
            ++processed;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    juce::AudioProcessor& processor;
    std::atomic<bool> running { true };
    std::atomic<int> processed { 0 };
    std::thread thread;
};

TEST_F (Vst3Editor, OpensResizesAndClosesTwentyTimesWhileAudioRuns)
{
    AudioThread audio (*instance);
    int windowsAfterFirst = -1;
    long residentAfterWarmUp = -1;
    int leftAtWidth = kNaturalWidth;

    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        const int blocksBefore = audio.blocks();
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);

            juce::Component window;
            window.setSize (editor->getWidth(), editor->getHeight());
            window.addAndMakeVisible (*editor);
            window.addToDesktop (juce::ComponentPeer::windowIsResizable);
            window.setVisible (true);

            // The first time at its natural size; after that at the size it
            // was left at, which the plug-in keeps.
            const int expectedWidth = round == 0 ? kNaturalWidth : leftAtWidth;
            ASSERT_TRUE (pumpUntil ([&] { return editor->getWidth() == expectedWidth; }))
                << editor->getWidth() << " x " << editor->getHeight();
            if (round == 0)
                EXPECT_EQ (editor->getHeight(), kNaturalHeight);

            // Twice the natural size and the smallest, also asked for with
            // the wrong shape: the plug-in keeps its proportions.
            struct Ask
            {
                int width, height, expectedWidth;
            };
            for (const auto ask : { Ask { 2 * kNaturalWidth, 2 * kNaturalHeight, 2 * kNaturalWidth },
                                    Ask { 2 * kNaturalWidth, 2 * kNaturalHeight - 80, -1 },
                                    Ask { kSmallestWidth, kSmallestHeight, kSmallestWidth },
                                    Ask { kSmallestWidth, kSmallestHeight + 60, -1 } })
            {
                SCOPED_TRACE (std::to_string (ask.width) + " x " + std::to_string (ask.height));
                window.setSize (ask.width, ask.height);
                editor->setSize (ask.width, ask.height);
                pump (60);
                const double ratio = (double) editor->getWidth() / editor->getHeight();
                EXPECT_NEAR (ratio, kRatio, 0.02);
                EXPECT_GE (editor->getWidth(), kSmallestWidth);
                EXPECT_LE (editor->getWidth(), kNaturalWidth * 5 / 2);
                if (ask.expectedWidth > 0)
                    EXPECT_NEAR (editor->getWidth(), ask.expectedWidth, 2);
            }

            leftAtWidth = editor->getWidth();
            window.removeChildComponent (editor.get());
            editor.reset();
            window.removeFromDesktop();
        }
        pump (100);
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);

        // Whatever one open and close leaves for good (the plug-in's own
        // connection, say) it leaves the first time; a leak grows every round.
        const int windows = test_support::countWindows();
        if (round == 0)
            windowsAfterFirst = windows;
        else
            EXPECT_EQ (windows, windowsAfterFirst);

        ASSERT_TRUE (pumpUntil ([&] { return audio.blocks() > blocksBefore; })) << "the audio thread stalled";

        // Caches (typefaces, the backdrop, the help texts) fill in the first
        // rounds; after them, memory that keeps growing is a leaking editor.
        if (round == 4)
            residentAfterWarmUp = residentKilobytes();
    }
    const long grown = residentKilobytes() - residentAfterWarmUp;
    std::printf ("resident memory after %d rounds: %ld kB, %+ld kB since round 5\n", kRounds, residentKilobytes(), grown);
    // An editor leaked per round (its displays' cached images, its knobs, its
    // look-and-feel) would add more than this across fifteen rounds.
    EXPECT_LT (grown, 3 * 1024);
}
} // namespace
