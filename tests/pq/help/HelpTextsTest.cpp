/*
 * Checks the two ways help text is found: by product and parameter ID, and by keywords inside a
 * control's display name. The ID lookup takes an exact entry first, then the longest key the ID
 * ends with, and otherwise returns an empty string. The keyword lookup walks an ordered table and
 * takes the first keyword the name contains, so row order is part of its behaviour. Some tests use
 * the real dictionary and table; the suffix rules are also tried on a small dictionary of their
 * own.
 */
#include "pq/help/HelpKeywords.h"
#include "pq/help/HelpTexts.h"
#include "pq/look/PropertyKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
struct LookupCase
{
    const char* product;
    const char* id;
    const char* expected;
};

class LookupHelpTest : public ::testing::TestWithParam<LookupCase>
{
};

TEST_P (LookupHelpTest, FindsTheProductsText)
{
    const auto& c = GetParam();
    EXPECT_EQ (pq::lookupHelp (c.product, c.id), juce::String (c.expected))
        << "product \"" << c.product << "\", id \"" << c.id << '"';
}

// An unknown product, an unknown ID and an empty ID give an empty string rather than an error. The
// product name is matched with its case as well, so "spoolwane" finds nothing.
INSTANTIATE_TEST_SUITE_P (
    Spoolwane, LookupHelpTest,
    ::testing::Values (LookupCase { "Spoolwane", "noise", "Tape hiss" },
                       LookupCase { "Spoolwane", "wow", "Slow pitch wobble of a worn tape" },
                       LookupCase { "Spoolwane", "running", "Start or stop the tape (with a pitch glide)" },
                       // No entry of its own: the key it ends with stands in.
                       LookupCase { "Spoolwane", "tapemix", "Balance between the dry and processed signal" },
                       LookupCase { "Spoolwane", "masteroutput", "Output level" },
                       // Suffixes and keys are case-sensitive.
                       LookupCase { "Spoolwane", "tapeMIX", "" },
                       LookupCase { "Spoolwane", "Noise", "" },
                       // A key inside the id but not at its end does not count.
                       LookupCase { "Spoolwane", "wowDepth", "" },
                       LookupCase { "Spoolwane", "x", "" },
                       LookupCase { "Spoolwane", "", "" },
                       LookupCase { "spoolwane", "noise", "" },
                       LookupCase { "Umbrella", "noise", "" }));

TEST (LookupHelpIn, LongestSuffixWinsAndOneLetterKeysOnlyMatchExactly)
{
    // Maps a product to its own map from ID to text. The keys overlap on purpose: "fxdrymix" ends
    // with "drymix", which ends with "mix", and "x" is a single letter that many IDs could end
    // with.
    const pq::HelpDictionary dictionary { { "Product",
                                            { { "mix", "short" },
                                              { "drymix", "long" },
                                              { "x", "letter" },
                                              { "fxdrymix", "own" } } } };
    const struct
    {
        const char* id;
        const char* expected;
    } cases[] = {
        { "tapedrymix", "long" }, // ends with "mix" and "drymix"
        { "wetmix", "short" },
        { "fxdrymix", "own" },    // its own entry, no suffix search
        { "mix", "short" },
        { "x", "letter" },        // exact match on a one-letter key
        { "box", "" },            // one-letter keys never stand in
        { "mixer", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (pq::lookupHelpIn (dictionary, "Product", c.id), juce::String (c.expected)) << "id " << c.id;
    EXPECT_EQ (pq::lookupHelpIn (dictionary, "Other", "mix"), juce::String());
}

TEST (LookupHelp, DictionaryIsBuiltOnce)
{
    // Comparing addresses shows that both calls return the same object, not equal copies.
    EXPECT_EQ (&pq::helpDictionary(), &pq::helpDictionary());
    // The count is fixed here, so adding or removing a Spoolwane entry means changing this number
    // too.
    EXPECT_EQ (pq::helpDictionary().at ("Spoolwane").size(), 13u);
}

TEST (SetHelp, SetsNameAndTextTogether)
{
    juce::Component c;
    pq::setHelp (c, "Wow", "");
    EXPECT_EQ (c.getProperties()[pq::keys::helpName].toString(), "Wow");
    // An empty text is still stored as a property. The string check below could not show this,
    // since a missing property also reads as an empty string.
    EXPECT_TRUE (c.getProperties().contains (pq::keys::helpText));
    EXPECT_EQ (c.getProperties()[pq::keys::helpText].toString(), "");

    pq::setHelp (c, "Flutter", "Fast pitch wobble");
    EXPECT_EQ (c.getProperties()[pq::keys::helpName].toString(), "Flutter");
    EXPECT_EQ (c.getProperties()[pq::keys::helpText].toString(), "Fast pitch wobble");
}

TEST (KeywordHelp, TableIsLowerCaseUniqueAndComplete)
{
    const auto& table = pq::keywordHelpTable();
    std::set<std::string> seen;
    for (const auto& row : table)
    {
        // Asserted rather than expected, because the lines below build strings from these pointers
        // and must not run on null.
        ASSERT_NE (row.keyword, nullptr);
        ASSERT_NE (row.text, nullptr);
        SCOPED_TRACE (row.keyword);
        // Names such as "BITS" match whatever their case, while the keywords themselves are kept
        // in lower case.
        EXPECT_EQ (juce::String (row.keyword), juce::String (row.keyword).toLowerCase());
        EXPECT_TRUE (seen.insert (row.keyword).second) << "keyword twice";
        EXPECT_STRNE (row.text, "");
    }
    // These four rows pin positions in the table. Since the first match wins, inserting or moving
    // a row can change which text a name gets; a row added before "rate", for example, shifts
    // index 19 and fails here.
    EXPECT_STREQ (table.front().keyword, "pre-delay");
    EXPECT_STREQ (table[19].keyword, "rate");
    EXPECT_STREQ (table[45].keyword, "output");
    EXPECT_STREQ (table.back().keyword, "amount");
}

TEST (KeywordHelp, FirstContainedKeywordInTableOrderWins)
{
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {
        { "Output Gain", "Output level" },    // "output" comes before "gain"
        { "Gain Output", "Output level" },    // order in the table, not in the name
        { "Gain", "Level" },
        { "LFO Rate", "Speed of the LFO" },   // the phrase before its last word
        { "Rate", "Speed" },
        { "Dry/Wet", "Balance between the dry and processed signal" },
        { "Tape Drive", "Saturation: adds harmonics and warmth" }, // "drive" before "tape"
        { "BITS", "Bit depth: fewer bits, rougher sound" },
        { "Stop Time", "Time" },
        { "Random Amount", "Random variation" },
        { "Wobble", "" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (pq::helpFromKeywords (c.name), juce::String (c.expected)) << "name " << c.name;
}
} // namespace
