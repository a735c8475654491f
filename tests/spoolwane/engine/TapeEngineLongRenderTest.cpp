#include "EngineTestSupport.h"
#include "ReferenceBound.h"
#include "ReferenceTapeEngine.h"

#include <memory>

namespace spoolwane::test
{
namespace
{

// Ten minutes with every random process and the saturator busy: rounding
// differences must not build up (phases, recursions), so the last minute is
// as close to the reference as the first. Compared stretch by stretch, so the
// render is never kept whole.
TEST (LongRender, TenMinutesStayWithinTheBoundOfTheReference)
{
    constexpr double rate = 48000.0;
    constexpr std::size_t stretchFrames = 48000 * 10;
    constexpr int stretches = 60;
    auto settings = maxSettings();
    settings.crush = 0.0f; // the crusher's flips are judged in the scenarios
    settings.mix = 0.8f;

    auto engine = std::make_unique<TapeEngine>();
    auto reference = std::make_unique<ReferenceTapeEngine>();
    engine->prepare (rate, settings);
    reference->prepare (rate, settings);

    Deviation whole, lastMinute;
    for (int k = 0; k < stretches; ++k)
    {
        // A different stretch of programme each time: tones move, noise reseeds.
        Stereo a = makeTones (stretchFrames, rate, 0.7f, 220.0 + 37.0 * k, 1500.0 - 21.0 * k);
        const Stereo noise = makeNoise (stretchFrames, 0.2f, 777u + (std::uint32_t) k);
        for (std::size_t i = 0; i < stretchFrames; ++i)
        {
            a.left[i] += noise.left[i];
            a.right[i] += noise.right[i];
        }
        Stereo b = a;
        runSteady (*engine, a, 480, settings);
        runSteady (*reference, b, 480, settings);
        whole.add (a, b);
        if (k >= stretches - 6)
            lastMinute.add (a, b);
    }

    whole.expectWithinBound (false);
    lastMinute.expectWithinBound (false);
    EXPECT_EQ (engine->getRandomState(), reference->getRandomState());
    EXPECT_EQ (engine->getDropoutTriggerCount(), reference->getDropoutTriggerCount());
    expectTelemetryWithinBound (*engine, *reference);
}

} // namespace
} // namespace spoolwane::test
