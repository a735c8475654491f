/*
 * Drives a scope trace by hand and checks what it stores, when it asks its source for data and how
 * it draws. Feed stands between test and trace: the test sets the next sample, and the source
 * built by sourceFor returns it and logs the time it was asked with. The clock never moves, so
 * time passes only through the steps given to animate.
 */
#include "pq/display/ScopeTrace.h"

#include "../look/PaintSupport.h"

#include <gtest/gtest.h>

namespace
{
double fixedClock() { return 0.0; }

struct Feed
{
    pq::scope::Sample next;
    std::vector<double> askedAt;
};

// The returned source holds a reference, so the feed must outlive the trace; the tests declare it
// first.
pq::scope::Trace::SampleSource sourceFor (Feed& feed)
{
    return [&feed] (double t) {
        feed.askedAt.push_back (t);
        return feed.next;
    };
}

TEST (ScopeTrace, ASourceWithNothingNewAddsNothingButEveryTickRepaints)
{
    Feed feed;
    pq::scope::Trace trace (sourceFor (feed), fixedClock);
    for (int i = 0; i < 5; ++i)
        trace.animate (0.1);
    EXPECT_EQ (trace.getEntryCount(), 0);
    EXPECT_EQ (trace.getRepaintRequestCount(), 5);
    // The source is asked with the time since its last new reading.
    ASSERT_EQ (feed.askedAt.size(), 5u);
    // Five steps of 0.1 without a new reading add up, so the last question is asked with 0.5.
    EXPECT_NEAR (feed.askedAt.back(), 0.5, 1e-9);
}

TEST (ScopeTrace, NewSequencesAreStoredClampedAndRestartTheSourceTime)
{
    Feed feed;
    pq::scope::Trace trace (sourceFor (feed), fixedClock);

    feed.next = { 3.0f, 1, true, { -0.5f, -4.0f } };
    trace.animate (0.25);
    trace.animate (0.25); // same sequence: nothing new
    feed.next = { -0.5f, 2, true, {} };
    trace.animate (0.25);

    // Entries are indexed from the newest. Entry 0 has time 0.75, the sum of the three steps, so
    // stored times keep running while the source time restarts. Values and extras are limited to
    // -1 to 1: 3 becomes 1 and -4 becomes -1.
    ASSERT_EQ (trace.getEntryCount(), 2);
    EXPECT_FLOAT_EQ (trace.getEntry (0).value, -0.5f);
    EXPECT_DOUBLE_EQ (trace.getEntry (0).time, 0.75);
    EXPECT_FLOAT_EQ (trace.getEntry (1).value, 1.0f);
    EXPECT_EQ (trace.getEntry (1).extras, (std::vector<float> { -0.5f, -1.0f }));
    EXPECT_NEAR (feed.askedAt[1], 0.25, 1e-9); // restarted by the first new reading
    EXPECT_NEAR (feed.askedAt[2], 0.5, 1e-9);
}

TEST (ScopeTrace, TheRingKeepsTheNewest512)
{
    Feed feed;
    pq::scope::Trace trace (sourceFor (feed), fixedClock);
    for (int i = 1; i <= 600; ++i)
    {
        feed.next = { (float) i / 1000.0f, i, true, {} };
        trace.animate (0.01);
    }
    ASSERT_EQ (trace.getEntryCount(), pq::scope::Trace::kCapacity);
    // Of 600 samples the newest 512 remain, numbers 89 to 600, hence 0.6 at the front and 0.089 at
    // index 511.
    EXPECT_FLOAT_EQ (trace.getEntry (0).value, 0.6f);
    EXPECT_FLOAT_EQ (trace.getEntry (511).value, 0.089f);
}

TEST (ScopeTrace, AFreshLiveSampleIsDrawnBrighterThanAStaleOne)
{
    Feed feed;
    pq::scope::Trace trace (sourceFor (feed), fixedClock);
    trace.setSize (120, 48);
    trace.setTraceColour (juce::Colour (0xffffffff));

    for (int i = 1; i <= 20; ++i)
    {
        feed.next = { 0.0f, i, true, {} };
        trace.animate (0.02);
    }

    // The newest point sits at the right end of the plot, on the mid-line.
    const auto probe = [&] {
        auto image = pq::test::canvas (120, 48, juce::Colours::black);
        juce::Graphics g (image);
        trace.paint (g);
        return image.getPixelAt (120 - 4 - 3, 24).getBrightness();
    };
    const auto fresh = probe();
    // The sequence is unchanged, so this step adds no entry and only makes the newest one 0.2
    // older.
    trace.animate (0.2);
    const auto stale = probe();
    EXPECT_GT (fresh, stale + 0.2f);
}
} // namespace
