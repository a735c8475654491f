/*
 * Tracks how loud the end of a render is and turns that, together with the motor's speed, into at
 * most one line of advice. follow() has to see the blocks in order, because its peak describes
 * only the latest ones; endingHint() reads that peak after the last block. The glide test comes
 * first, so an ending that is both gliding and loud gets the glide message.
 */
#include "EndingHint.h"

#include "spoolwane/ParameterTable.h"
#include "spoolwane/Spoolwane.h"

#include <cmath>

namespace spoolwane::render
{

namespace
{
constexpr double kWindowSeconds = 0.01;
// The motor's speed is 0 halted and 1 at speed; a glide is anything between.
constexpr float kSpeedSettled = 1.0e-4f;

float plainValue (juce::AudioProcessor& processor, const char* id)
{
    // An id that matches no parameter gives 0, which endingHint() takes as no hiss, so its level
    // test still runs.
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->paramID == id)
            return ranged->convertFrom0to1 (ranged->getValue());
    return 0.0f;
}
} // namespace

EndLevel::EndLevel (double sampleRateHz) : windowSamples (juce::jmax (1, (int) std::lround (kWindowSeconds * sampleRateHz))) {}

void EndLevel::follow (const juce::AudioBuffer<float>& block, int start, int count)
{
    // A block longer than the window replaces it; shorter ones add up until
    // they fill it, then start a new one.
    const int from = juce::jmax (start, start + count - windowSamples);
    float blockPeak = 0.0f;
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        blockPeak = juce::jmax (blockPeak, block.getMagnitude (ch, from, start + count - from));
    // At 48 kHz the window is 480 samples: blocks of 200 gather to 600 before the fourth starts
    // afresh, while a block of 512 counts only its last 480.
    if (count >= windowSamples || samplesInWindow >= windowSamples)
    {
        peak = blockPeak;
        samplesInWindow = start + count - from;
    }
    else
    {
        peak = juce::jmax (peak, blockPeak);
        samplesInWindow += count;
    }
}

std::string endingHint (juce::AudioProcessor& processor, const EndLevel& end)
{
    if (auto* tape = dynamic_cast<spoolwane::Spoolwane*> (&processor))
    {
        const float speed = tape->getTelemetry().speed();
        if (speed > kSpeedSettled && speed < 1.0f - kSpeedSettled)
            return "the render ends while the motor is still gliding; --tail SECONDS renders that much longer";
    }
    const float peakDb = juce::Decibels::gainToDecibels (end.peakGain(), -200.0f);
    if (plainValue (processor, spoolwane::param_ids::noise) <= 0.0f && peakDb > kFadedOutDb)
        return "the render ends with the output at " + juce::String (peakDb, 1).toStdString()
               + " dBFS, not yet faded out; --tail SECONDS renders that much longer";
    return {};
}

} // namespace spoolwane::render
