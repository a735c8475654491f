// The plug-in's editor as a DAW shows it: opened through JUCE's VST3 hosting,
// embedded in a window of the host's, resized by the host and closed, again
// and again, while the host's audio thread keeps processing. Needs a display:
// CTest runs these under xvfb-run.

#include "../support/X11Atoms.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#ifndef SPOOLWANE_VST3_BUNDLE
#error "SPOOLWANE_VST3_BUNDLE must name the built .vst3 bundle"
#endif

namespace
{
constexpr double kSampleRateHz = 48000.0;
constexpr int kBlockSize = 256;
// The product's thirteen parameters in the generic editor: six columns, three rows.
constexpr int kNaturalWidth = 900;
constexpr int kNaturalHeight = 468;
constexpr double kRatio = (double) kNaturalWidth / kNaturalHeight;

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

// The host's audio thread, processing silence until told to stop.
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
        while (running)
        {
            buffer.clear();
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

TEST_F (Vst3Editor, OpensResizesAndClosesTenTimesWhileAudioRuns)
{
    AudioThread audio (*instance);
    int windowsAfterFirst = -1;

    for (int round = 0; round < 10; ++round)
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

            ASSERT_TRUE (pumpUntil ([&] { return editor->getWidth() == kNaturalWidth; }))
                << editor->getWidth() << " x " << editor->getHeight();
            EXPECT_EQ (editor->getHeight(), kNaturalHeight);

            // Twice the natural size, asked for with the wrong shape: the
            // plug-in keeps its proportions.
            struct Ask
            {
                int width, height, expectedWidth;
            };
            for (const auto ask : { Ask { 2 * kNaturalWidth, 2 * kNaturalHeight, 2 * kNaturalWidth },
                                    Ask { 2 * kNaturalWidth, 2 * kNaturalHeight - 80, -1 },
                                    Ask { 540, 281, 540 }, Ask { 540, 350, -1 } })
            {
                SCOPED_TRACE (std::to_string (ask.width) + " x " + std::to_string (ask.height));
                window.setSize (ask.width, ask.height);
                editor->setSize (ask.width, ask.height);
                pump (60);
                const double ratio = (double) editor->getWidth() / editor->getHeight();
                EXPECT_NEAR (ratio, kRatio, 0.02);
                EXPECT_GE (editor->getWidth(), 540);
                EXPECT_LE (editor->getWidth(), 2250);
                if (ask.expectedWidth > 0)
                    EXPECT_NEAR (editor->getWidth(), ask.expectedWidth, 2);
            }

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
    }
}
} // namespace
