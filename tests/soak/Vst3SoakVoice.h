#pragma once

#include "SoakSignal.h"
#include "SoakVoice.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>

// A hosted VST3 instance with its own stereo buffers and test signal. The
// message thread prepares and releases it only while its audio thread has it
// paused; the audio thread checks every output sample.
class Vst3SoakVoice : public SoakVoice
{
public:
    Vst3SoakVoice (std::unique_ptr<juce::AudioPluginInstance> instance, std::uint32_t seed);
    ~Vst3SoakVoice() override;

    void prepare (double sampleRateHz, int blockSize);
    void release();

    void processBlock() noexcept override;

    juce::AudioPluginInstance& plugin() noexcept { return *instance; }
    double sampleRate() const noexcept { return rateHz; }
    int blockSize() const noexcept { return blockLength; }
    std::uint64_t nonFiniteBlocks() const noexcept { return badBlocks.load(); }
    void setEditorOpen (bool open) noexcept { editorOpen.store (open); }

private:
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    double rateHz = 0.0;
    int blockLength = 0;
    SoakSignal signal;
    std::atomic<std::uint64_t> badBlocks { 0 };
    std::atomic<bool> editorOpen { false };
};
