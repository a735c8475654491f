#pragma once

// Placeholder interface of the tape engine; the engine proper replaces the
// bodies. Kept JUCE-free: the plug-in, the renderer and the benchmarks all use
// this same class.

#include <atomic>
#include <cmath>
#include <cstdint>

namespace spoolwane
{

class TapeEngine
{
public:
    // Per-block parameter snapshot, in engine units.
    struct Settings
    {
        float wow = 0.15f;
        float flutter = 0.10f;
        float dropout = 0.0f;
        float drive = 0.30f;
        float bias = 0.15f;
        float crush = 0.0f;
        float width = 1.0f;
        float noise = 0.15f;
        float mix = 1.0f;
        float outputGain = 1.0f; // linear
        float time = 1.5f;       // seconds
        std::int32_t profile = 0; // rounded, not yet clamped
        bool running = true;
    };

    void prepare (double sampleRate, const Settings& settings)
    {
        (void) settings;
        baseDelaySamples = static_cast<std::int32_t> (std::lround (0.008 * sampleRate));
    }

    void process (float* left, float* right, int numSamples, const Settings& settings) noexcept
    {
        (void) left; (void) right; (void) numSamples; (void) settings;
        blockCounter.fetch_add (1);
    }

    std::int32_t getBaseDelaySamples() const noexcept { return baseDelaySamples; }

private:
    std::atomic<std::int32_t> blockCounter { 0 };
    std::int32_t baseDelaySamples = 353;
};

} // namespace spoolwane
