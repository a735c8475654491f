/*
 * Feeds a hosted plug-in blocks of generated stereo signal and counts the blocks whose output
 * holds a NaN or an infinity. prepare must come before processBlock, because it sizes the buffer
 * that the signal is written into.
 */
#include "Vst3SoakVoice.h"

#include "Vst3ProcessProbe.h"

#include <cmath>

Vst3SoakVoice::Vst3SoakVoice (std::unique_ptr<juce::AudioPluginInstance> hosted, std::uint32_t seed)
    : instance (std::move (hosted)), signal (seed)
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
    // A non-zero block length doubles as the prepared flag, so the destructor's call after an
    // explicit release does nothing.
    if (blockLength > 0)
        instance->releaseResources();
    blockLength = 0;
}

void Vst3SoakVoice::processBlock() noexcept
{
    signal.fill (buffer.getWritePointer (0), buffer.getWritePointer (1), blockLength, rateHz);

    midi.clear();
    setBlockHasEditor (editorOpen.load (std::memory_order_relaxed));
    instance->processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
    {
        const float* samples = buffer.getReadPointer (ch);
        for (int i = 0; i < blockLength; ++i)
            if (! std::isfinite (samples[i]))
            {
                // Leaving at the first bad sample counts a block once.
                badBlocks.fetch_add (1);
                return;
            }
    }
}
