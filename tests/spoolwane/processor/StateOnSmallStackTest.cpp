#include "halden/ProcessorTestSupport.h"
#include "halden/SafeXml.h"
#include "spoolwane/Spoolwane.h"

#include <gtest/gtest.h>

using namespace halden_test;

namespace
{

// Hosts restore state on their own threads, whose stacks can be far smaller
// than a main thread's; the deepest document the parser accepts must still
// restore and save there.
constexpr size_t hostStackBytes = 256 * 1024;

// AddressSanitizer surrounds every local with guard zones, so the same calls
// take several times the stack they take in the build a host loads; the
// host's stack is measured against that build, not the instrumented one.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPOOLWANE_STACK_INSTRUMENTED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SPOOLWANE_STACK_INSTRUMENTED)
constexpr size_t instrumentedStackFactor = 4;
#else
constexpr size_t instrumentedStackFactor = 1;
#endif

class SmallStackThread : public juce::Thread
{
public:
    SmallStackThread (std::function<void()> workToRun)
        : juce::Thread ("small stack", hostStackBytes * instrumentedStackFactor), work (std::move (workToRun))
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
