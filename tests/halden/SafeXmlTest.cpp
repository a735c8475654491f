/*
 * Feeds text and value trees to the XML guards and checks which are let through: parsing must
 * refuse document types, too much markup and broken text, and the finite check must refuse
 * non-finite numbers.
 */
#include "ProcessorTestSupport.h"
#include "halden/SafeXml.h"

#include <gtest/gtest.h>

using namespace halden_test;

namespace
{

struct XmlCase
{
    const char* label;
    juce::String text;
    bool accepted;
};

class UntrustedXml : public ::testing::TestWithParam<XmlCase>
{
};

TEST_P (UntrustedXml, ParsesOnlyWhatIsSafe)
{
    EXPECT_EQ (halden::parseUntrustedXml (GetParam().text) != nullptr, GetParam().accepted);
}

// The limit cases count tags: nestedUnder() writes 2 × depth + 2 of them, so a depth of half the
// limit minus one lands on an even limit exactly, and one level more exceeds it by two.
INSTANTIATE_TEST_SUITE_P (
    SafeXml, UntrustedXml,
    ::testing::Values (XmlCase { "plain", "<?xml version=\"1.0\"?><PARAMS a=\"1\"><PARAM id=\"x\"/></PARAMS>", true },
                       XmlCase { "comment", "<PARAMS><!-- note --></PARAMS>", true },
                       XmlCase { "atTheLimit", nestedUnder ("PARAMS", halden::kMaxXmlMarkup / 2 - 1), true },
                       XmlCase { "pastTheLimit", nestedUnder ("PARAMS", halden::kMaxXmlMarkup / 2), false },
                       XmlCase { "doctype", "<!DOCTYPE PARAMS><PARAMS/>", false },
                       XmlCase { "doctypeAnyCase", "<!doctype PARAMS><PARAMS/>", false },
                       XmlCase { "doctypeAfterHeader", "<?xml version=\"1.0\"?>\n<!DOCTYPE x SYSTEM \"/etc/hosts\"><x/>", false },
                       XmlCase { "empty", "", false },
                       // A state block cut in the middle of a multi-byte character.
                       XmlCase { "cutInsideACharacter", juce::String::fromUTF8 ("<PARAMS/>\xE2\x82", 11), false },
                       XmlCase { "multiByteText", juce::String::fromUTF8 ("<PARAMS n=\"\xE2\x82\xAC\"/>", 17), true }),
    [] (const auto& testInfo) { return std::string (testInfo.param.label); });

TEST (SafeXml, FiniteValueCheck)
{
    juce::ValueTree tree ("PARAMS");
    juce::ValueTree child ("PARAM");
    child.setProperty ("id", "wow", nullptr);
    child.setProperty ("value", "12.5", nullptr);
    tree.appendChild (child, nullptr);
    EXPECT_TRUE (halden::hasFiniteValues (tree));

    for (auto* bad : { "nan", "inf", "-inf", "1e999" })
    {
        // The tree shares the child's data, so changing it here changes what the check sees.
        // "1e999" is too large for a double and reads as infinity.
        child.setProperty ("value", bad, nullptr);
        EXPECT_FALSE (halden::hasFiniteValues (tree)) << bad;
    }
    // A finite child value again, so the last refusal can only come from the root's own property.
    child.setProperty ("value", 3.0, nullptr);
    tree.setProperty ("randomAmount", "nan", nullptr);
    EXPECT_FALSE (halden::hasFiniteValues (tree));
}

} // namespace
