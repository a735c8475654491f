#include "pq/display/AnimatedComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** Records the steps it is given, on a clock the test sets. */
class Recorder : public pq::AnimatedComponent
{
public:
    explicit Recorder (double& now) : pq::AnimatedComponent ([&now] { return now; }) {}
    void animate (double delta) override { steps.push_back (delta); }
    std::vector<double> steps;
};

TEST (AnimatedComponent, BlanksStepByTheirDistanceFromAFirstSixtieth)
{
    double now = 10.0;
    Recorder r (now);

    struct Blank
    {
        double at, expectedStep;
    };
    const Blank blanks[] = {
        { 10.0, 1.0 / 60.0 }, // no earlier blank
        { 10.02, 0.02 },
        { 15.0, 0.1 },        // a stall of seconds counts as one long frame
        { 14.0, 0.0 },        // a clock that steps back never runs time backwards
        { 14.05, 0.05 },
    };
    for (const auto& b : blanks)
    {
        SCOPED_TRACE (b.at);
        now = b.at;
        r.handleVerticalBlank (b.at);
        ASSERT_FALSE (r.steps.empty());
        EXPECT_NEAR (r.steps.back(), b.expectedStep, 1e-9);
    }
    EXPECT_EQ (r.steps.size(), std::size (blanks));
}

TEST (AnimatedComponent, TheTimerTakesOverAfterAFifthOfASecondWithoutBlanks)
{
    double now = 0.0;
    Recorder r (now);

    // Counted from construction until the first blank arrives.
    now = 0.15;
    r.handleFallbackTick();
    EXPECT_TRUE (r.steps.empty());
    now = 0.21;
    r.handleFallbackTick();
    ASSERT_EQ (r.steps.size(), 1u);
    EXPECT_NEAR (r.steps.back(), 1.0 / 30.0, 1e-12);

    // While blanks arrive the timer stays quiet...
    now = 1.0;
    r.handleVerticalBlank (now);
    r.steps.clear();
    now = 1.19;
    r.handleFallbackTick();
    EXPECT_TRUE (r.steps.empty());

    // ...and once they stop, it steps at every tick until they come back.
    for (const auto t : { 1.21, 1.25, 1.28 })
    {
        now = t;
        r.handleFallbackTick();
    }
    EXPECT_EQ (r.steps.size(), 3u);
    now = 1.3;
    r.handleVerticalBlank (now);
    r.steps.clear();
    now = 1.35;
    r.handleFallbackTick();
    EXPECT_TRUE (r.steps.empty());
}

TEST (AnimatedComponent, EffectiveScaleIsTheDisplayScaleOrTheHeightOver48)
{
    double now = 0.0;
    Recorder r (now);
    r.setSize (200, 96);
    EXPECT_FLOAT_EQ (r.getDisplayScale(), 0.0f);
    EXPECT_FLOAT_EQ (r.getEffectiveScale(), 2.0f);
    r.setDisplayScale (1.5f);
    EXPECT_FLOAT_EQ (r.getEffectiveScale(), 1.5f);
}

TEST (AnimatedComponent, ByDefaultEveryStepRepaints)
{
    double now = 0.0;
    struct Plain : pq::AnimatedComponent
    {
        explicit Plain (double& t) : pq::AnimatedComponent ([&t] { return t; }) {}
    } plain (now);

    plain.handleVerticalBlank (0.0);
    plain.handleVerticalBlank (0.016);
    EXPECT_EQ (plain.getRepaintRequestCount(), 2);
}
} // namespace
