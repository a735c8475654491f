/*
 * Runs a table of captions through pq::toDisplayCase, which turns text in all capitals into title
 * case and leaves text that already mixes cases alone.
 */
#include "pq/text/DisplayCase.h"

#include <gtest/gtest.h>

namespace
{
struct DisplayCaseCase
{
    const char* text;
    const char* expected;
};

class DisplayCaseTest : public ::testing::TestWithParam<DisplayCaseCase>
{
};

TEST_P (DisplayCaseTest, TitleCasesAllCapitalsOnly)
{
    const auto& c = GetParam();
    EXPECT_EQ (pq::toDisplayCase (c.text), juce::String (c.expected)) << "for \"" << c.text << '"';
}

// LFO, BPM, HP and FX keep their capitals while MIX does not, so length alone does not decide what
// counts as an abbreviation. In "2ND" the letters after the digit go lower case, and the double
// space in "HP  FX" comes out as one.
INSTANTIATE_TEST_SUITE_P (Table, DisplayCaseTest,
                          ::testing::Values (DisplayCaseCase { "", "" },
                                             DisplayCaseCase { "Already Mixed", "Already Mixed" },
                                             DisplayCaseCase { "WOW AND FLUTTER", "Wow And Flutter" },
                                             DisplayCaseCase { "LFO RATE", "LFO Rate" },
                                             DisplayCaseCase { "BPM SYNC", "BPM Sync" },
                                             DisplayCaseCase { "2ND STAGE", "2nd Stage" },
                                             DisplayCaseCase { "HP  FX", "HP FX" },
                                             DisplayCaseCase { "123", "123" },
                                             DisplayCaseCase { "MIX", "Mix" }));
} // namespace
