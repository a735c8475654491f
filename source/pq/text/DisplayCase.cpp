/*
 * Turns all-capitals text into title case word by word, and leaves other text alone.
 */
#include "pq/text/DisplayCase.h"

namespace pq
{
juce::String toDisplayCase (const juce::String& text)
{
    if (text.isEmpty() || text != text.toUpperCase())
        return text;

    static const juce::StringArray keptInCapitals { "lfo", "lp", "hp", "bp", "fx", "daw", "bpm", "adsr" };

    juce::StringArray words;
    words.addTokens (text, " ", {});
    // Empty tokens from repeated spaces go, so the joined text has single spaces.
    words.removeEmptyStrings();

    for (auto& word : words)
    {
        word = word.toLowerCase();
        // The list is in lower case, so the word must be lowered before this test.
        if (keptInCapitals.contains (word))
            word = word.toUpperCase();
        else if (juce::CharacterFunctions::isLetter (word[0]))
            word = word.substring (0, 1).toUpperCase() + word.substring (1);
    }
    return words.joinIntoString (" ");
}
} // namespace pq
