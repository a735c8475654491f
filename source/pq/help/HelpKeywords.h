#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace pq
{
/** One row of the keyword table: a lower-case word or phrase looked for in a
    control's name, and the explanation it stands for. */
struct KeywordHelp
{
    const char* keyword;
    const char* text;
};

inline constexpr int numKeywordHelps = 90;

/** The keyword table in search order: longer, more specific phrases come
    before the words they contain ("delay mix" before "mix", "output" before
    "gain"). */
const std::array<KeywordHelp, numKeywordHelps>& keywordHelpTable();

/** The text of the first row whose keyword appears in `name` (compared in
    lower case), or an empty string. */
juce::String helpFromKeywords (const juce::String& name);
} // namespace pq
