#pragma once

// A render stops at the end of its input (plus --tail). When the tape is
// still gliding then, or the sound is still well above silence, the end is
// cut off mid-sound; the user hears of it, and of --tail, in one line.

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

namespace spoolwane::render
{

// The peak of the last few milliseconds written, followed block by block.
class EndLevel
{
public:
    explicit EndLevel (double sampleRateHz);
    void follow (const juce::AudioBuffer<float>& block, int start, int count);
    float peakGain() const noexcept { return peak; }

private:
    int windowSamples;
    int samplesInWindow = 0;
    float peak = 0.0f;
};

// Below this the end of a render counts as faded out.
constexpr float kFadedOutDb = -90.0f;

// One line naming --tail when the render ended mid-glide or, with no hiss
// (noise 0) to keep every ending above it, above kFadedOutDb; else empty.
std::string endingHint (juce::AudioProcessor& processor, const EndLevel& end);

} // namespace spoolwane::render
