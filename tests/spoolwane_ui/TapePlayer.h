#pragma once

#include "spoolwane/Spoolwane.h"
#include "pq/display/AnimatedComponent.h"

#include <cmath>
#include <initializer_list>

namespace spoolwane_ui_test
{
/** A host in miniature: a 220 Hz tone through the processor in blocks, with
    the displays stepped one 60 Hz frame at a time in between, audio always
    catching up with the display clock first. */
class TapePlayer
{
public:
    static constexpr double kSampleRate = 48000.0;
    static constexpr int kBlock = 512;
    static constexpr double kFrame = 1.0 / 60.0;

    explicit TapePlayer (spoolwane::Spoolwane& processorToPlay) : processor (processorToPlay)
    {
        processor.prepareToPlay (kSampleRate, kBlock);
    }

    /** `seconds` of display frames, with audio unless `withAudio` is false. */
    void play (double seconds, std::initializer_list<pq::AnimatedComponent*> displays, bool withAudio = true)
    {
        for (const auto end = displaySeconds + seconds; displaySeconds < end;)
        {
            displaySeconds += kFrame;
            while (withAudio && audioSeconds < displaySeconds)
                processOneBlock();
            if (! withAudio)
                audioSeconds = displaySeconds;
            for (auto* display : displays)
                display->animate (kFrame);
        }
    }

private:
    void processOneBlock()
    {
        for (int i = 0; i < kBlock; ++i)
        {
            const auto x = (float) (0.4 * std::sin (phase));
            phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / kSampleRate;
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        processor.processBlock (buffer, midi);
        audioSeconds += kBlock / kSampleRate;
    }

    spoolwane::Spoolwane& processor;
    juce::AudioBuffer<float> buffer { 2, kBlock };
    juce::MidiBuffer midi;
    double audioSeconds = 0.0, displaySeconds = 0.0, phase = 0.0;
};
} // namespace spoolwane_ui_test
