/*
 * Plays a demo signal through the plug-in's processor and checks that the trace and the gauge
 * follow it when ticked by hand. The fixture builds the processor, then both displays on its
 * telemetry, then a small component tree around them. playDemo drives the audio and calls back
 * with the time in seconds, and the callback ticks the displays found under the root.
 */
#include "AnimatedTree.h"
#include "DemoPlayback.h"
#include "DemoSignal.h"

#include "spoolwane/Spoolwane.h"
#include "spoolwane_ui/MotorGauge.h"
#include "spoolwane_ui/TapeTrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{

using namespace spoolwane::snapshot;

class DisplayTicking : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.reset (dynamic_cast<spoolwane::Spoolwane*> (createPluginFilter()));
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which
        // touches only the component tree and so copes with a null processor.
        ASSERT_NE (processor, nullptr);
        processor->setRateAndBufferSizeDetails (spoolwane::tools::kDemoSampleRateHz, kHostBlockSize);
        processor->prepareToPlay (spoolwane::tools::kDemoSampleRateHz, kHostBlockSize);

        // Displays at two depths, as an editor nests them in its sections.
        trace = std::make_unique<spoolwane_ui::TapeTrace> (processor->getTelemetry());
        gauge = std::make_unique<spoolwane_ui::MotorGauge> (processor->getTelemetry());
        root.addAndMakeVisible (section);
        section.addAndMakeVisible (*trace);
        root.addAndMakeVisible (*gauge);
    }

    void TearDown() override
    {
        root.removeAllChildren();
        section.removeAllChildren();
    }

    // Declared before the displays and so destroyed after them, since both are built on its
    // telemetry.
    std::unique_ptr<spoolwane::Spoolwane> processor;
    juce::Component root, section;
    std::unique_ptr<spoolwane_ui::TapeTrace> trace;
    std::unique_ptr<spoolwane_ui::MotorGauge> gauge;
};

TEST_F (DisplayTicking, FindsEveryDisplayInTheTree)
{
    const auto found = findAnimatedComponents (root);
    ASSERT_EQ (found.size(), 2u);
    EXPECT_NE (std::find (found.begin(), found.end(), trace.get()), found.end());
    EXPECT_NE (std::find (found.begin(), found.end(), gauge.get()), found.end());
}

// The whole demo at 60 ticks a second of audio fills the trace's history,
// and the gauge follows the motor down once it is switched off.
TEST_F (DisplayTicking, TheDemoFillsTheTraceAndTheGaugeFollowsTheMotor)
{
    std::vector<double> tickTimes;
    const auto error = playDemo (*processor, { demoLengthSeconds(), 3.0 }, [&] (double seconds) {
        tickTimes.push_back (seconds);
        EXPECT_EQ (tickAnimatedComponents (root, seconds), 2);
    });
    ASSERT_TRUE (error.empty()) << error;

    // The tiny addend keeps a product that rounds to just under a whole number from losing a tick:
    // 0.29 * 100 gives 28.999999999999996, which would floor to 28.
    ASSERT_EQ ((int) tickTimes.size(), (int) std::floor (demoLengthSeconds() * kTicksPerSecond + 1.0e-9));
    for (std::size_t i = 0; i < tickTimes.size(); ++i)
        ASSERT_DOUBLE_EQ (tickTimes[i], (double) (i + 1) / kTicksPerSecond);

    // The two-second run below gets 120 points from 120 ticks; at that pace 512 points take about
    // 8.5 seconds of audio.
    EXPECT_EQ (trace->getPointCount(), 512);
    EXPECT_LT (gauge->getShownSpeed(), 0.01f);
    EXPECT_LT (processor->getTelemetry().speed(), 0.01f);
}

TEST_F (DisplayTicking, WithoutAStopTheMotorKeepsRunning)
{
    ASSERT_TRUE (playDemo (*processor, { 2.0, std::nullopt }, [&] (double s) { tickAnimatedComponents (root, s); }).empty());
    EXPECT_EQ (trace->getPointCount(), 120);
    EXPECT_GT (gauge->getShownSpeed(), 0.99f);
}

TEST_F (DisplayTicking, ARunPastTheDemoProcessesNothing)
{
    // Compared with its earlier value rather than with zero, so the check holds whatever SetUp
    // left in the counter.
    const auto before = processor->getTelemetry().blockCounter();
    int ticks = 0;
    const auto error = playDemo (*processor, { demoLengthSeconds() + 1.0, std::nullopt }, [&] (double) { ++ticks; });
    EXPECT_NE (error.find ("past the end of the demo"), std::string::npos) << error;
    EXPECT_EQ (ticks, 0);
    EXPECT_EQ (processor->getTelemetry().blockCounter(), before);
}

} // namespace
