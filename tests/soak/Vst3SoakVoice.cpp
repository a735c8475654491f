#include "Vst3SoakVoice.h"

#include "Vst3ProcessProbe.h"

#include <cmath>

Vst3SoakVoice::Vst3SoakVoice (std::unique_ptr<juce::AudioPluginInstance> hosted, std::uint32_t seed)
    : instance (std::move (hosted)), noise (seed | 1u)
{
    midi.ensureSize (256);
}

Vst3SoakVoice::~Vst3SoakVoice() { release(); }

void Vst3SoakVoice::prepare (double sampleRateHz, int blockSize)
{
    rateHz = sampleRateHz;
    blockLength = blockSize;
    buffer.setSize (2, blockSize);
    instance->setPlayConfigDetails (2, 2, sampleRateHz, blockSize);
    instance->prepareToPlay (sampleRateHz, blockSize);
}

void Vst3SoakVoice::release()
{
    if (blockLength > 0)
        instance->releaseResources();
    blockLength = 0;
}

void Vst3SoakVoice::processBlock() noexcept
{
    // A tone a little below full scale with noise: loud enough to drive the
    // tape into saturation, different in each instance.
    const double step = 2.0 * juce::MathConstants<double>::pi * 110.0 / rateHz;
    for (int i = 0; i < blockLength; ++i)
    {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        const float hiss = (float) noise * (0.1f / 4294967296.0f) - 0.05f;
        const float tone = (float) (0.8 * std::sin (phase));
        phase += step;
        buffer.setSample (0, i, tone + hiss);
        buffer.setSample (1, i, -tone + hiss);
    }
    if (phase > 1.0e6)
        phase = std::fmod (phase, 2.0 * juce::MathConstants<double>::pi);

    midi.clear();
    setBlockHasEditor (editorOpen.load (std::memory_order_relaxed));
    instance->processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
    {
        const float* samples = buffer.getReadPointer (ch);
        for (int i = 0; i < blockLength; ++i)
            if (! std::isfinite (samples[i]))
            {
                badBlocks.fetch_add (1);
                return;
            }
    }
}
