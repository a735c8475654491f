#pragma once

#include <cmath>
#include <cstdint>

// What every soak instance plays: a tone a little below full scale with noise,
// loud enough to drive the tape into saturation, and different in each
// instance (its seed), so no two instances process the same samples.
class SoakSignal
{
public:
    explicit SoakSignal (std::uint32_t seed) : noise (seed | 1u) {}

    void fill (float* left, float* right, int frames, double sampleRateHz) noexcept
    {
        const double step = 2.0 * kPi * 110.0 / sampleRateHz;
        for (int n = 0; n < frames; ++n)
        {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const float hiss = (float) noise * (0.1f / 4294967296.0f) - 0.05f;
            const float tone = (float) (0.8 * std::sin (phase));
            phase += step;
            left[n] = tone + hiss;
            right[n] = -tone + hiss;
        }
        // Keeps the phase where sin() stays exact over an hour-long run.
        if (phase > 1.0e6)
            phase = std::fmod (phase, 2.0 * kPi);
    }

private:
    static constexpr double kPi = 3.14159265358979323846;
    double phase = 0.0;
    std::uint32_t noise;
};
