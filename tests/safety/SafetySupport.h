#pragma once

// Small pieces shared by the safety tests: a scripted play head, a message
// pump for the thread that plays JUCE's message thread, a deterministic test
// signal and parameter helpers.

#include <halden/XorShift32.h>
#include <spoolwane/Spoolwane.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdint>

namespace juce
{
// JUCE's own per-platform message dispatch (juce_events); returns false when
// nothing was pending.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace safety
{

// Runs every message already posted to the message thread. Call it only on
// the thread that owns the message manager.
inline void pumpMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// A play head that a test moves by hand before each block: transport state,
// tempo and musical position. Only the audio thread touches it while
// processing runs.
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    bool playing = true;
    double bpm = 120.0;
    double ppq = 0.0;
    std::int64_t samples = 0;
    bool reportTempo = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        if (reportTempo)
            info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setTimeInSamples (samples);
        info.setTimeInSeconds (static_cast<double> (samples) / 48000.0);
        return info;
    }

    void advance (int numSamples, double sampleRate)
    {
        samples += numSamples;
        ppq += numSamples / sampleRate * bpm / 60.0;
    }
};

// Deterministic noise for test signals and random automation.
class TestRandom
{
public:
    explicit TestRandom (std::uint32_t seed) : generator (seed) {}

    std::uint32_t next() noexcept { return generator.next(); }

    // Uniform in [0, 1).
    float unit() noexcept { return generator.nextUnipolar(); }
    float bipolar() noexcept { return unit() * 2.0f - 1.0f; }
    int below (int n) noexcept { return static_cast<int> (next() % static_cast<std::uint32_t> (n)); }

private:
    halden::XorShift32 generator;
};

// A full-scale programme-like signal: two detuned sines plus noise, peak at
// most `peak`.
class TestSignal
{
public:
    explicit TestSignal (double sampleRate, float peakLevel = 0.9f, std::uint32_t seed = 1234)
        : rate (sampleRate), peak (peakLevel), random (seed)
    {
    }

    void fill (juce::AudioBuffer<float>& buffer, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const double t = static_cast<double> (position++) / rate;
            const float tone = static_cast<float> (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)
                                                   + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 3311.0 * t));
            const float left = peak * (tone + 0.2f * random.bipolar());
            const float right = peak * (-tone + 0.2f * random.bipolar());
            buffer.setSample (0, i, left);
            if (buffer.getNumChannels() > 1)
                buffer.setSample (1, i, right);
        }
    }

private:
    double rate;
    float peak;
    TestRandom random;
    std::int64_t position = 0;
};

inline juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->getParameterID() == id)
                return ranged;
    return nullptr;
}

inline void setPlain (juce::AudioProcessor& processor, const juce::String& id, float plainValue)
{
    if (auto* p = findParameter (processor, id))
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
}

inline bool isFloatParameter (juce::AudioProcessorParameter* p)
{
    return dynamic_cast<juce::AudioParameterFloat*> (p) != nullptr;
}

inline juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

} // namespace safety
