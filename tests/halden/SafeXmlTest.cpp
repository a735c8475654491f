#include "ProcessorTestSupport.h"
#include "halden/SafeXml.h"
#include "spoolwane/Spoolwane.h"

#include <gtest/gtest.h>

using namespace halden_test;

namespace
{

juce::String nestedUnder (const char* outer, int depth)
{
    juce::String text;
    text << "<" << outer << ">";
    for (int i = 0; i < depth; ++i)
        text << "<n>";
    for (int i = 0; i < depth; ++i)
        text << "</n>";
    text << "</" << outer << ">";
    return text;
}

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
        child.setProperty ("value", bad, nullptr);
        EXPECT_FALSE (halden::hasFiniteValues (tree)) << bad;
    }
    child.setProperty ("value", 3.0, nullptr);
    tree.setProperty ("randomAmount", "nan", nullptr);
    EXPECT_FALSE (halden::hasFiniteValues (tree));
}

// Hosts restore state on their own threads, whose stacks can be far smaller
// than a main thread's; the deepest document the parser accepts must still
// restore and save there.
class SmallStackThread : public juce::Thread
{
public:
    SmallStackThread (std::function<void()> workToRun)
        : juce::Thread ("small stack", 256 * 1024), work (std::move (workToRun))
    {
    }
    void run() override { work(); }

private:
    std::function<void()> work;
};

bool runOnSmallStack (std::function<void()> work)
{
    bool finished = false;
    SmallStackThread thread ([&] {
        work();
        finished = true;
    });
    thread.startThread();
    return thread.waitForThreadToExit (20000) && finished;
}

TEST (SafeXml, DeepestAcceptedStateRestoresOnASmallStack)
{
    spoolwane::Spoolwane processor;
    const auto valid = saveState (processor);
    auto xml = juce::AudioProcessor::getXmlFromBinary (valid.getData(), (int) valid.getSize());
    // Each level costs an opening and a closing tag; leave room for the state.
    const auto deep = juce::parseXML (nestedUnder ("KEEP", (halden::kMaxXmlMarkup - 40) / 2));
    ASSERT_NE (deep, nullptr);
    xml->addChildElement (new juce::XmlElement (*deep));
    xml->getChildByAttribute ("id", "wow")->setAttribute ("value", 64.0);
    const auto block = wrapXml (*xml);

    EXPECT_TRUE (runOnSmallStack ([&] {
        restoreState (processor, block);
        saveState (processor);
    }));
    EXPECT_FLOAT_EQ (plain (processor, "wow"), 64.0f);
    EXPECT_TRUE (processor.getValueTreeState().state.getChildWithName ("KEEP").isValid());
    pumpMessages(); // the history reset snapshots the deep tree here
    EXPECT_FALSE (processor.canUndo());
}

TEST (SafeXml, UnclosedNestingUpToTheLimitIsRefusedOnASmallStack)
{
    spoolwane::Spoolwane processor;
    juce::String text ("<PARAMS>");
    for (int i = 1; i < halden::kMaxXmlMarkup; ++i)
        text << "<n a=\"1\">";
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out << text;
    out.writeByte (0);
    out.flush();

    setPlain (processor, "wow", 33.0f);
    const auto before = observe (processor);
    EXPECT_TRUE (runOnSmallStack ([&] { restoreState (processor, block); }));
    EXPECT_EQ (observe (processor), before);
}

} // namespace
