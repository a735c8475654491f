// Cost of the tape engine per stereo frame, in the situations that matter:
// idle defaults, everything at full, a profile crossfade and a motor glide.

#include "TapeEngine.h"

#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using spoolwane::TapeEngine;

// A typical host block; low-latency hosts use 64.
constexpr int kBlockFrames = 512;
constexpr int kSmallBlockFrames = 64;

// The plug-in runs the engine with flush-to-zero and denormals-are-zero.
struct ScopedFlushDenormals
{
    unsigned int saved = _mm_getcsr();
    ScopedFlushDenormals() { _mm_setcsr (saved | 0x8040u); }
    ~ScopedFlushDenormals() { _mm_setcsr (saved); }
};

TapeEngine::Settings everythingAtFull()
{
    TapeEngine::Settings s;
    s.wow = s.flutter = s.dropout = s.drive = s.noise = s.bias = s.crush = 1.0f;
    return s;
}

enum class Situation
{
    defaults,
    everythingAtFull,
    profileCrossfade,
    motorGlide,
};

void runEngine (benchmark::State& state, Situation situation, double sampleRate, int blockFrames = kBlockFrames)
{
    ScopedFlushDenormals ftz;
    auto engine = std::make_unique<TapeEngine>();
    TapeEngine::Settings settings = situation == Situation::everythingAtFull ? everythingAtFull() : TapeEngine::Settings {};
    if (situation == Situation::motorGlide)
        settings.time = 0.5f;
    engine->prepare (sampleRate, settings);

    // A few seconds of programme-like input, cycled.
    const int inputFrames = kBlockFrames * 400;
    std::vector<float> inputL ((std::size_t) inputFrames), inputR ((std::size_t) inputFrames);
    for (int i = 0; i < inputFrames; ++i)
    {
        inputL[(std::size_t) i] = 0.5f * std::sin (0.031f * (float) i) + 0.1f * std::sin (0.77f * (float) i);
        inputR[(std::size_t) i] = 0.5f * std::sin (0.023f * (float) i) + 0.1f * std::sin (0.53f * (float) i);
    }
    std::vector<float> left ((std::size_t) blockFrames), right ((std::size_t) blockFrames);

    long block = 0;
    long framesSinceToggle = 0;
    for (auto _ : state)
    {
        // Copying the input and choosing the block's settings is part of what a
        // host block costs anyway; it is tiny next to the engine.
        const auto offset = (std::size_t) ((block % (inputFrames / blockFrames)) * blockFrames);
        std::copy_n (inputL.begin() + (long) offset, blockFrames, left.begin());
        std::copy_n (inputR.begin() + (long) offset, blockFrames, right.begin());
        if (situation == Situation::profileCrossfade)
        {
            // Ask for another machine every block: a new crossfade starts as
            // soon as the previous one has ended.
            settings.profile = (int) (block % 8);
        }
        else if (situation == Situation::motorGlide)
        {
            // Stop for a quarter second, then start until the re-sync is over:
            // glides, reversals and re-sync crossfades all the time.
            if (! settings.running && framesSinceToggle >= (long) (0.25 * sampleRate))
            {
                settings.running = true;
                framesSinceToggle = 0;
            }
            else if (settings.running && engine->getMotorSpeed() >= 1.0 && ! engine->isResyncing())
            {
                settings.running = false;
                framesSinceToggle = 0;
            }
            framesSinceToggle += blockFrames;
        }

        engine->process (left.data(), right.data(), blockFrames, settings);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
        ++block;
    }

    const double frames = (double) state.iterations() * blockFrames;
    state.SetItemsProcessed ((std::int64_t) frames);
    state.counters["ns_per_frame"] = benchmark::Counter (frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void defaults48k (benchmark::State& s) { runEngine (s, Situation::defaults, 48000.0); }
void defaults48kSmallBlocks (benchmark::State& s) { runEngine (s, Situation::defaults, 48000.0, kSmallBlockFrames); }
void everythingAtFull48kSmallBlocks (benchmark::State& s) { runEngine (s, Situation::everythingAtFull, 48000.0, kSmallBlockFrames); }
void defaults96k (benchmark::State& s) { runEngine (s, Situation::defaults, 96000.0); }
void everythingAtFull48k (benchmark::State& s) { runEngine (s, Situation::everythingAtFull, 48000.0); }
void profileCrossfade48k (benchmark::State& s) { runEngine (s, Situation::profileCrossfade, 48000.0); }
void motorGlideWithResync48k (benchmark::State& s) { runEngine (s, Situation::motorGlide, 48000.0); }
void profileCrossfade48kSmallBlocks (benchmark::State& s) { runEngine (s, Situation::profileCrossfade, 48000.0, kSmallBlockFrames); }
void motorGlideWithResync48kSmallBlocks (benchmark::State& s) { runEngine (s, Situation::motorGlide, 48000.0, kSmallBlockFrames); }

BENCHMARK (defaults48k)->MinTime (2.0);
BENCHMARK (everythingAtFull48k)->MinTime (2.0);
BENCHMARK (profileCrossfade48k)->MinTime (2.0);
BENCHMARK (motorGlideWithResync48k)->MinTime (2.0);
BENCHMARK (defaults96k)->MinTime (2.0);
BENCHMARK (defaults48kSmallBlocks)->MinTime (2.0);
BENCHMARK (everythingAtFull48kSmallBlocks)->MinTime (2.0);
BENCHMARK (profileCrossfade48kSmallBlocks)->MinTime (2.0);
BENCHMARK (motorGlideWithResync48kSmallBlocks)->MinTime (2.0);

} // namespace

BENCHMARK_MAIN();
