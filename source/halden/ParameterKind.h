#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace halden
{

// Switches and choices move in steps: Vary leaves them alone, the product
// reads their raw value, and a restore snaps them to a step.
inline bool isDiscrete (const juce::AudioProcessorParameter& parameter) noexcept
{
    return dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr
           || dynamic_cast<const juce::AudioParameterChoice*> (&parameter) != nullptr;
}

// A change made for the user (randomize, a program, undo) reaches the host as
// a complete gesture, so hosts that record automation record it.
inline void setWithGesture (juce::RangedAudioParameter& parameter, float normalised)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}

} // namespace halden
