// The soak hosts' own arithmetic: block-time statistics and the command line.

#include "BlockTimes.h"
#include "SoakOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

TEST (BlockTimes, QuantilesOfAUniformSpreadLandWithinOneBin)
{
    // Block times of 1, 2, ..., 2000 microseconds, in a scrambled order.
    BlockTimes times;
    constexpr int n = 2000;
    // 7919 shares no factor with 2000, so the remainders hit 0 to 1999 once each, and adding 1
    // gives each time from 1 to 2000 exactly once. The factor 1000 turns microseconds into the
    // nanoseconds that add() takes.
    for (int i = 0; i < n; ++i)
        times.add ((std::uint64_t) ((i * 7919) % n + 1) * 1000u);

    ASSERT_EQ (times.count(), (std::uint64_t) n);
    for (const double fraction : { 0.1, 0.5, 0.9, 0.999 })
    {
        SCOPED_TRACE (fraction);
        // The value at fraction 0.5 of 1 to 2000 is about 1000, so the expected quantile is simply
        // fraction times n.
        EXPECT_NEAR (times.quantileMicroseconds (fraction), fraction * n, 1.5); // one microsecond apart, plus the bin
    }
    EXPECT_DOUBLE_EQ (times.worstMicroseconds(), (double) n);
    // The mean of 1 to 2000 is 1000.5. The tolerance covers rounding only, so a mean worked out
    // from bins would not pass.
    EXPECT_NEAR (times.meanMicroseconds(), (n + 1) / 2.0, 1.0e-9);
}

TEST (BlockTimes, MergingKeepsEveryBlockAndTheWorstBeyondTheLastBin)
{
    // One slow block among 99 fast ones must show in the worst time and the mean, 509.9 us, yet
    // leave the median at 10 us.
    BlockTimes fast, slow;
    for (int i = 0; i < 99; ++i)
        fast.add (10'000); // 10 us
    slow.add (50'000'000); // 50 ms, far past the bins
    fast.merge (slow);

    EXPECT_EQ (fast.count(), 100u);
    EXPECT_DOUBLE_EQ (fast.worstMicroseconds(), 50'000.0);
    EXPECT_LE (fast.quantileMicroseconds (0.5), 10.1);
    EXPECT_GE (fast.quantileMicroseconds (0.5), 10.0);
    EXPECT_NEAR (fast.meanMicroseconds(), (99 * 10.0 + 50'000.0) / 100.0, 1.0e-9);
}

// For a case that is not valid, seconds and instances are not compared, which is why those rows
// hold zeros.
struct OptionsCase
{
    std::vector<std::string> arguments;
    const char* environment; // SPOOLWANE_SOAK_SECONDS, or null
    double seconds;
    int instances;
    bool valid;
};

class SoakOptionsCases : public ::testing::TestWithParam<OptionsCase>
{
};

TEST_P (SoakOptionsCases, ReadTheCommandLineOverTheEnvironment)
{
    const auto& c = GetParam();
    // The environment belongs to the whole process, so each case sets or clears the variable
    // itself and removes it afterwards.
    if (c.environment != nullptr)
        setenv ("SPOOLWANE_SOAK_SECONDS", c.environment, 1);
    else
        unsetenv ("SPOOLWANE_SOAK_SECONDS");

    // Stands in for the program name, which the parser skips by starting at index 1.
    std::vector<char*> argv { const_cast<char*> ("soak") };
    for (const auto& a : c.arguments)
        argv.push_back (const_cast<char*> (a.c_str()));
    // 90 is the fallback, seen only in the case with neither variable nor option.
    const auto options = parseSoakOptions ((int) argv.size(), argv.data(), 90.0);
    unsetenv ("SPOOLWANE_SOAK_SECONDS");

    EXPECT_EQ (options.error.empty(), c.valid) << options.error;
    if (c.valid)
    {
        EXPECT_DOUBLE_EQ (options.seconds, c.seconds);
        EXPECT_EQ (options.instances, c.instances);
        // The warm-up must leave time to measure: a 5 s run warms up for 1.25 s.
        EXPECT_GT (options.warmUpSeconds, 0.0);
        EXPECT_LT (options.warmUpSeconds, options.seconds);
    }
}

// The valid rows come first and show the order of precedence: 20 on the command line beats 3600 in
// the environment. Each of the others trips one check, such as an option without its value or more
// threads than instances.
INSTANTIATE_TEST_SUITE_P (
    Lines, SoakOptionsCases,
    ::testing::Values (OptionsCase { {}, nullptr, 90.0, 64, true },
                       OptionsCase { {}, "3600", 3600.0, 64, true },
                       OptionsCase { { "--seconds", "20" }, "3600", 20.0, 64, true },
                       OptionsCase { { "--instances", "8", "--seconds", "5" }, nullptr, 5.0, 8, true },
                       OptionsCase { {}, "an hour", 0.0, 0, false },
                       OptionsCase { { "--seconds" }, nullptr, 0.0, 0, false },
                       OptionsCase { { "--seconds", "-1" }, nullptr, 0.0, 0, false },
                       OptionsCase { { "--instances", "2.5" }, nullptr, 0.0, 0, false },
                       OptionsCase { { "--instances", "1", "--threads", "2" }, nullptr, 0.0, 0, false },
                       OptionsCase { { "--hours", "1" }, nullptr, 0.0, 0, false }));

} // namespace
