#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace halden
{

// Skew that puts `centre` at the middle of the knob travel; 1 (linear) without
// a centre or when it is not strictly inside the range.
float skewForCentre (float min, float max, std::optional<float> centre) noexcept;

// Value text: "kHz" above 1000 Hz, otherwise 2/1/0 decimals for |v| < 10 / 100 /
// above, and values within 0.005 of zero print without a minus sign.
juce::String formatValue (float value, const char* unit);

// The decimal number at the start of the text after leading white space; a
// typed unit after it is ignored; no number gives 0.
float parseValue (const juce::String& text);

void addFloat (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* id, const char* name,
               float min, float max, float defaultValue, const char* unit, std::optional<float> centre = std::nullopt);

void addChoice (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* id, const char* name,
                const juce::StringArray& choices, int defaultIndex);

void addBool (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* id, const char* name,
              bool defaultValue);

} // namespace halden
