#pragma once

#include <juce_core/juce_core.h>

namespace halden
{

// The random amount a fresh processor starts with, and what a state without
// one falls back to. Stored as the double nearest this float, as saved
// projects expect.
constexpr float kDefaultRandomAmount = 0.3f;

// The editor's scale range, a multiple of its natural size.
constexpr float kMinEditorScale = 0.6f;
constexpr float kMaxEditorScale = 2.5f;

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
// The editor's size as a multiple of its natural size; absent means 1, which
// is also how states from before it existed read.
inline const juce::Identifier editorScale { "editorScale" };
} // namespace state_ids

} // namespace halden
