#pragma once

// Shared helpers for the engine tests: the denormal mode the plug-in runs the
// engine in, test signals and block-wise runs.

#include "TapeEngine.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace spoolwane::test
{

// The plug-in's processing frame runs the engine with flush-to-zero and
// denormals-are-zero; tests do the same so they see what ships.
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() : saved (_mm_getcsr()) { _mm_setcsr (saved | 0x8040u); }
    ~ScopedFlushDenormals() { _mm_setcsr (saved); }

private:
    unsigned int saved;
};

struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (std::size_t frames = 0) : left (frames, 0.0f), right (frames, 0.0f) {}
    std::size_t size() const { return left.size(); }
};

inline constexpr double kTwoPi = 6.283185307179586476925286766559;

// Two different tones, so left/right mix-ups show.
inline Stereo makeTones (std::size_t frames, double sampleRate, float amplitude = 0.5f,
                         double leftHz = 440.0, double rightHz = 997.0)
{
    Stereo s (frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        s.left[i] = amplitude * (float) std::sin (kTwoPi * leftHz * (double) i / sampleRate);
        s.right[i] = amplitude * (float) std::sin (kTwoPi * rightHz * (double) i / sampleRate);
    }
    return s;
}

// Deterministic white noise in [-amplitude, amplitude).
inline Stereo makeNoise (std::size_t frames, float amplitude = 0.5f, std::uint32_t seed = 12345u)
{
    Stereo s (frames);
    std::uint32_t x = seed;
    const auto next = [&x, amplitude] {
        x = x * 1664525u + 1013904223u;
        return amplitude * ((float) (x >> 8) * (2.0f / 16777216.0f) - 1.0f);
    };
    for (std::size_t i = 0; i < frames; ++i)
    {
        s.left[i] = next();
        s.right[i] = next();
    }
    return s;
}

// Settings that leave only the linear, noiseless part of the machine.
inline TapeEngine::Settings quietSettings()
{
    TapeEngine::Settings s;
    s.wow = 0.0f;
    s.flutter = 0.0f;
    s.noise = 0.0f;
    s.dropout = 0.0f;
    s.crush = 0.0f;
    return s;
}

inline TapeEngine::Settings maxSettings()
{
    TapeEngine::Settings s;
    s.wow = s.flutter = s.dropout = s.drive = s.noise = s.bias = s.crush = 1.0f;
    return s;
}

// Processes `signal` in place, in blocks whose sizes come from blockSizeAt(k),
// with settings from settingsAt(first frame of the block).
template <typename Engine>
void runBlocks (Engine& engine, Stereo& signal, const std::function<int (int)>& blockSizeAt,
                const std::function<TapeEngine::Settings (std::size_t)>& settingsAt)
{
    ScopedFlushDenormals ftz;
    std::size_t pos = 0;
    for (int k = 0; pos < signal.size(); ++k)
    {
        const auto n = std::min<std::size_t> ((std::size_t) std::max (blockSizeAt (k), 0), signal.size() - pos);
        engine.process (signal.left.data() + pos, signal.right.data() + pos, (int) n, settingsAt (pos));
        pos += n;
    }
}

template <typename Engine>
void runSteady (Engine& engine, Stereo& signal, int blockSize, const TapeEngine::Settings& settings)
{
    runBlocks (engine, signal, [blockSize] (int) { return blockSize; }, [&settings] (std::size_t) { return settings; });
}

inline std::uint32_t bitsOf (float v)
{
    std::uint32_t b;
    std::memcpy (&b, &v, sizeof b);
    return b;
}

// Index of the first sample whose bits differ, or -1.
inline long firstBitDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    const std::size_t n = std::min (a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (bitsOf (a[i]) != bitsOf (b[i]))
            return (long) i;
    return a.size() == b.size() ? -1 : (long) n;
}

inline bool allFinite (const std::vector<float>& v)
{
    for (float x : v)
        if (! std::isfinite (x))
            return false;
    return true;
}

inline float peakAbs (const std::vector<float>& v, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    float peak = 0.0f;
    for (std::size_t i = from; i < std::min (to, v.size()); ++i)
        peak = std::max (peak, std::fabs (v[i]));
    return peak;
}

} // namespace spoolwane::test
