#pragma once

#include <juce_core/juce_core.h>

namespace halden
{

// The random amount a fresh processor starts with, and what a state without
// one falls back to. Stored as the double nearest this float, as saved
// projects expect.
constexpr float kDefaultRandomAmount = 0.3f;

// Names in the state tree; files and projects depend on every one of them.
namespace state_ids
{
inline const juce::Identifier root { "PARAMS" };
inline const juce::Identifier param { "PARAM" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier value { "value" };
inline const juce::Identifier extra { "EXTRA" };
inline const juce::Identifier vary { "VARY" };
inline const juce::Identifier varyRate { "pq_rate" };
inline const juce::Identifier preset { "preset" };
inline const juce::Identifier presetName { "presetName" };
inline const juce::Identifier randomAmount { "randomAmount" };
} // namespace state_ids

} // namespace halden
