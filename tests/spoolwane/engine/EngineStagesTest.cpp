#include "Glide.h"
#include "TapeMotor.h"
#include "TapeSkip.h"

#include <gtest/gtest.h>

#include <cmath>

namespace spoolwane
{
namespace
{

//==============================================================================
// A glide the engine treats as settled must really stay put, bit for bit, and
// every glide must get there (close to its target); otherwise a chunk of constants would differ from
// stepping frame by frame.
struct GlideCase
{
    float start, target, k;
};

class GlideSettles : public ::testing::TestWithParam<GlideCase>
{
};

TEST_P (GlideSettles, SettlesAndThenNeverMoves)
{
    auto [value, target, k] = GetParam();
    int steps = 0;
    while (! isSettled (value, target, k))
    {
        value += (target - value) * k;
        ASSERT_LT (++steps, 2000000) << "never settles";
    }
    // A float glide stalls where its step rounds away: within an ulp over k.
    const float ulp = std::nextafter (std::fabs (value), INFINITY) - std::fabs (value);
    EXPECT_LE (std::fabs (value - target), ulp / k);
    for (int i = 0; i < 1000; ++i)
    {
        const float before = value;
        value += (target - value) * k;
        ASSERT_EQ (value, before) << "moved after settling, step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (EngineStages, GlideSettles,
                          ::testing::Values (GlideCase { 0.0f, 1.0f, 0.0007f },  // 30 ms at 48 kHz
                                             GlideCase { 1.0f, 0.0f, 0.0007f },
                                             GlideCase { 0.6f, 13.4f, 0.0001f }, // 30 ms at 768 kHz, full drive
                                             GlideCase { 0.5f, 0.5f, 0.02f },    // already there
                                             GlideCase { -0.3f, 0.45f, 0.5f }));

TEST (GlideSettles, AMovingGlideIsNotSettled)
{
    EXPECT_FALSE (isSettled (0.0f, 1.0f, 0.0007f));
    EXPECT_FALSE (isSettled (1.0f, 0.9f, 0.0007f));
}

//==============================================================================
TEST (TapeSkip, FadesInHoldsAndFadesOut)
{
    TapeSkip skip;
    skip.prepare (1000.0f); // 0.8 frames of fade: one step each way
    skip.start (3.0f, 5);
    ASSERT_FALSE (skip.isIdle());
    EXPECT_FLOAT_EQ (skip.offsetSamples, 3.0f);

    skip.advance();
    EXPECT_EQ (skip.stage, TapeSkip::holding);
    EXPECT_EQ (skip.amount, 1.0f);
    int held = 0;
    while (skip.stage == TapeSkip::holding)
    {
        skip.advance();
        ++held;
        ASSERT_LT (held, 100);
    }
    EXPECT_EQ (held, 5);
    EXPECT_EQ (skip.stage, TapeSkip::fadingOut);
    skip.advance();
    EXPECT_TRUE (skip.isIdle());
    EXPECT_EQ (skip.amount, 0.0f);
}

TEST (TapeSkip, StopDropsASkipAtOnce)
{
    TapeSkip skip;
    skip.prepare (48000.0f);
    skip.start (100.0f, 400);
    for (int i = 0; i < 10; ++i)
        skip.advance();
    ASSERT_GT (skip.amount, 0.0f);
    skip.stop();
    EXPECT_TRUE (skip.isIdle());
    EXPECT_EQ (skip.amount, 0.0f);
}

//==============================================================================
// The fade is a smoothstep of speed over 0.3: silent at rest, full from 0.3 up.
TEST (TapeMotor, FadeFollowsTheSpeed)
{
    TapeMotor motor;
    motor.prepare (false);
    EXPECT_EQ (motor.fade(), 0.0f);
    motor.speed = 0.15;
    EXPECT_FLOAT_EQ (motor.fade(), 0.5f);
    motor.speed = 0.3;
    EXPECT_EQ (motor.fade(), 1.0f);
    motor.prepare (true);
    EXPECT_EQ (motor.fade(), 1.0f);
}

TEST (TapeMotor, ReversalContinuesFromTheCurrentSpeed)
{
    TapeMotor motor;
    motor.prepare (true);
    motor.setSwitch (false, 0.5f, 1000.0f);
    ASSERT_TRUE (motor.isGliding());
    for (int i = 0; i < 100; ++i)
        motor.advance();
    const double midway = motor.speed;
    ASSERT_GT (midway, 0.0);
    ASSERT_LT (midway, 1.0);

    motor.setSwitch (true, 0.5f, 1000.0f);
    motor.advance();
    EXPECT_NEAR (motor.speed, midway, 0.02);
    while (motor.isGliding())
        motor.advance();
    EXPECT_EQ (motor.speed, 1.0);
}

} // namespace
} // namespace spoolwane
