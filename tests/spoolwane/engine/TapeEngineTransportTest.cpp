#include "EngineTestSupport.h"

#include <memory>

namespace spoolwane::test
{
namespace
{

constexpr double kRate = 48000.0;

// Processes single frames of silence until `done` or maxFrames; returns frames run.
long runFramesUntil (TapeEngine& engine, const TapeEngine::Settings& settings, long maxFrames,
                     const std::function<bool()>& done)
{
    ScopedFlushDenormals ftz;
    float l = 0.0f, r = 0.0f;
    for (long n = 1; n <= maxFrames; ++n)
    {
        l = r = 0.0f;
        engine.process (&l, &r, 1, settings);
        if (done())
            return n;
    }
    return -1;
}

//==============================================================================
// With wow and flutter at zero the head sits exactly the base delay behind the
// record head: an impulse comes out neither a sample early nor late, on both
// channels and whatever the tone settings.
class ExactDelayTest : public ::testing::TestWithParam<std::tuple<double, float, float, int>>
{
};

TEST_P (ExactDelayTest, ImpulseAppearsAfterExactlyTheBaseDelay)
{
    const auto [rate, drive, bias, profile] = GetParam();
    auto settings = quietSettings();
    settings.drive = drive;
    settings.bias = bias;
    settings.profile = profile;
    auto engine = std::make_unique<TapeEngine>();
    engine->prepare (rate, settings);
    const int delay = engine->getBaseDelaySamples();

    const std::size_t impulseAt = 1000;
    Stereo signal ((std::size_t) delay + 3000);
    signal.left[impulseAt] = 0.25f;
    signal.right[impulseAt + 7] = -0.25f;
    runSteady (*engine, signal, 256, settings);

    const auto firstNonZero = [] (const std::vector<float>& v) {
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i] != 0.0f)
                return (long) i;
        return -1L;
    };
    EXPECT_EQ (firstNonZero (signal.left), (long) impulseAt + delay);
    EXPECT_EQ (firstNonZero (signal.right), (long) impulseAt + 7 + delay);
    EXPECT_EQ (engine->getPublishedPitch(), 0.0f);
    EXPECT_EQ (engine->getReadLagSamples(), (double) delay);
}

INSTANTIATE_TEST_SUITE_P (Settings, ExactDelayTest,
                          ::testing::Values (std::make_tuple (48000.0, 0.0f, 0.0f, 0), std::make_tuple (44100.0, 0.3f, 0.15f, 3),
                                             std::make_tuple (96000.0, 1.0f, 1.0f, 6), std::make_tuple (8000.0, 0.5f, 0.5f, 5)));

// Wow and flutter at full depth move the head, and the published pitch shows it.
TEST (TapeTransport, WowAndFlutterMoveTheReadPoint)
{
    auto settings = quietSettings();
    settings.wow = 1.0f;
    settings.flutter = 1.0f;
    auto engine = std::make_unique<TapeEngine>();
    engine->prepare (kRate, settings);
    float lowest = 0.0f, highest = 0.0f;
    Stereo block (256);
    for (int k = 0; k < 400; ++k)
    {
        runSteady (*engine, block, 256, settings);
        lowest = std::min (lowest, engine->getPublishedPitch());
        highest = std::max (highest, engine->getPublishedPitch());
    }
    // The sine parts alone reach about 0.72 * 4.2 ms + 0.45 * 0.45 ms.
    EXPECT_GT (highest, 0.5f);
    EXPECT_LT (lowest, -0.5f);
    // Never closer to the record head than 3 frames.
    EXPECT_GE (lowest * 0.00465f * (float) kRate, -(float) (engine->getBaseDelaySamples() - 3) - 1e-3f);
}

//==============================================================================
TEST (TapeTransport, StopGlidesToHaltInTimeAndSilencesTheTape)
{
    auto settings = quietSettings();
    settings.noise = 1.0f; // the hiss fades with the motor too
    settings.time = 1.5f;
    auto engine = std::make_unique<TapeEngine>();
    engine->prepare (kRate, settings);
    Stereo warmUp = makeTones (4800, kRate);
    runSteady (*engine, warmUp, 480, settings);

    settings.running = false;
    double previousSpeed = 1.0;
    bool monotone = true;
    const long frames = runFramesUntil (*engine, settings, 100000, [&] {
        monotone = monotone && engine->getMotorSpeed() <= previousSpeed;
        previousSpeed = engine->getMotorSpeed();
        return engine->getMotorSpeed() == 0.0;
    });
    EXPECT_NEAR (frames, 72000, 2);
    EXPECT_TRUE (monotone);
    EXPECT_EQ (engine->getPublishedSpeed(), 0.0f);

    // Stopped: the tape is parked at the nominal point and nothing of it is heard.
    Stereo loud = makeTones (48000, kRate, 0.9f);
    runSteady (*engine, loud, 512, settings);
    EXPECT_EQ (engine->getReadLagSamples(), (double) engine->getBaseDelaySamples());
    EXPECT_LT (peakAbs (loud.left, 24000), 1e-6f);
    EXPECT_LT (peakAbs (loud.right, 24000), 1e-6f);
}

TEST (TapeTransport, StartReachesSpeedInTimeThenResyncsToTheBaseDelay)
{
    auto settings = quietSettings();
    settings.running = false;
    settings.time = 2.0f;
    auto engine = std::make_unique<TapeEngine>();
    engine->prepare (kRate, settings);

    settings.running = true;
    double lagBeforeFullSpeed = 0.0;
    const long frames = runFramesUntil (*engine, settings, 200000, [&] {
        if (engine->getMotorSpeed() < 1.0)
            lagBeforeFullSpeed = engine->getReadLagSamples();
        return engine->getMotorSpeed() == 1.0;
    });
    EXPECT_NEAR (frames, 96000, 2);
    // The glide left the head far behind; at full speed the head jumps back to
    // the nominal point and the old one fades out over 40 ms.
    EXPECT_GT (lagBeforeFullSpeed, 10000.0);
    EXPECT_TRUE (engine->isResyncing());
    const long resync = runFramesUntil (*engine, settings, 10000, [&] {
        EXPECT_EQ (engine->getReadLagSamples(), (double) engine->getBaseDelaySamples());
        return ! engine->isResyncing();
    });
    EXPECT_NEAR (resync, 0.04 * kRate, 2);

    // And there it stays.
    Stereo tail = makeTones (4800, kRate);
    runSteady (*engine, tail, 64, settings);
    EXPECT_EQ (engine->getReadLagSamples(), (double) engine->getBaseDelaySamples());
    EXPECT_FALSE (engine->isResyncing());
}

TEST (TapeTransport, ReversalInMidGlideContinuesFromTheCurrentSpeed)
{
    auto settings = quietSettings();
    settings.time = 1.5f;
    auto engine = std::make_unique<TapeEngine>();
    engine->prepare (kRate, settings);

    settings.running = false;
    runFramesUntil (*engine, settings, 100000, [&] { return engine->getMotorSpeed() <= 0.4; });
    const double before = engine->getMotorSpeed();
    ASSERT_GT (before, 0.39);

    settings.running = true;
    runFramesUntil (*engine, settings, 1, [] { return true; });
    // One frame of the steepest part of the curve, not a restart from zero.
    const double maxStepPerFrame = 2.4 / (1.0 - std::exp (-2.4)) / (1.5 * kRate);
    EXPECT_LE (std::fabs (engine->getMotorSpeed() - before), maxStepPerFrame);
    EXPECT_GT (engine->getMotorSpeed(), before);

    const long frames = runFramesUntil (*engine, settings, 200000, [&] { return engine->getMotorSpeed() == 1.0; });
    EXPECT_GT (frames, 0);
    EXPECT_LT (frames, 72000);
}

TEST (TapeTransport, OutputHasNoJumpsThroughStopAndStart)
{
    auto settings = quietSettings();
    settings.time = 0.5f;
    auto engine = std::make_unique<TapeEngine>();
    engine->prepare (kRate, settings);
    // A low tone: its largest natural step is small, so any jump stands out.
    Stereo signal = makeTones ((std::size_t) (3.0 * kRate), kRate, 0.5f, 100.0, 150.0);
    runBlocks (
        *engine, signal, [] (int) { return 256; },
        [&] (std::size_t pos) {
            auto s = settings;
            s.running = ! (pos > 24000 && pos < 60000);
            return s;
        });
    float largestStep = 0.0f;
    for (std::size_t i = 1000; i < signal.size(); ++i)
        largestStep = std::max (largestStep, std::fabs (signal.left[i] - signal.left[i - 1]));
    EXPECT_LT (largestStep, 0.05f);
}

//==============================================================================
TEST (TapeTransport, ZeroLengthBlockTakesUpSettingsAndPublishes)
{
    auto settings = quietSettings();
    settings.wow = 1.0f;
    settings.dropout = 1.0f;
    auto engine = std::make_unique<TapeEngine>();
    engine->prepare (kRate, settings);
    Stereo block = makeTones (4096, kRate);
    runSteady (*engine, block, 4096, settings);
    ASSERT_NE (engine->getPublishedPitch(), 0.0f);
    const auto blocks = engine->getBlockCounter();

    settings.running = false;
    engine->process (nullptr, nullptr, 0, settings);
    EXPECT_EQ (engine->getBlockCounter(), blocks + 1);
    EXPECT_EQ (engine->getPublishedPitch(), 0.0f);
    EXPECT_EQ (engine->getPublishedDropout(), 0.0f);
    EXPECT_EQ (engine->getPublishedSpeed(), 1.0f);

    // The stop was taken up: the very next frame glides.
    runFramesUntil (*engine, settings, 1, [] { return true; });
    EXPECT_LT (engine->getMotorSpeed(), 1.0);
}

// VST3 hosts flush parameter changes with zero-length blocks, so a switch can
// go off and back on before any frame runs. The motor must end up where the
// switch points, not glide the other way.
class ToggleAcrossEmptyBlockTest : public ::testing::TestWithParam<bool>
{
};

TEST_P (ToggleAcrossEmptyBlockTest, MotorStaysWhereTheSwitchPoints)
{
    const bool running = GetParam();
    auto settings = quietSettings();
    settings.running = running;
    auto engine = std::make_unique<TapeEngine>();
    engine->prepare (kRate, settings);

    auto toggled = settings;
    toggled.running = ! running;
    engine->process (nullptr, nullptr, 0, toggled);
    engine->process (nullptr, nullptr, 0, settings);

    const double expectedSpeed = running ? 1.0 : 0.0;
    const long moved = runFramesUntil (*engine, settings, (long) (2.0 * kRate),
                                       [&] { return engine->getMotorSpeed() != expectedSpeed; });
    EXPECT_EQ (moved, -1) << "the motor glided away from its switch";
    if (running)
    {
        EXPECT_EQ (engine->getReadLagSamples(), (double) engine->getBaseDelaySamples());
    }
}

INSTANTIATE_TEST_SUITE_P (TapeTransport, ToggleAcrossEmptyBlockTest, ::testing::Bool());

} // namespace
} // namespace spoolwane::test
