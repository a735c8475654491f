#include "halden/ProcessorTestSupport.h"
#include "spoolwane/Spoolwane.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace halden_test;

namespace
{

// What JUCE's VST3 client does with a processor's notices, reduced to what
// decides whether the host ends up with the plug-in's values: a value
// announced on the message thread is written to the edit controller at once;
// one announced on any other thread waits for the next audio block (none runs
// here); a program-changed notice makes the host re-read the controller, at
// once on the message thread and through a posted message from elsewhere.
class ClientModel : public juce::AudioProcessorListener
{
public:
    explicit ClientModel (halden::BaseProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            controller.push_back (parameter->getValue());
        processor.addListener (this);
    }

    ~ClientModel() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (onMessageThread())
            controller[(size_t) index] = value;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (! details.programChanged)
            return;

        if (onMessageThread())
            hostRereads();
        else
            juce::MessageManager::callAsync ([this] { hostRereads(); });
    }

    std::vector<float> processorValues() const
    {
        std::vector<float> values;
        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    std::vector<float> controller;
    int rereads = 0;
    // Values the host found different from the processor's when it re-read
    // them; it would have sent each one back.
    int staleAtReread = 0;

private:
    static bool onMessageThread() { return juce::MessageManager::getInstance()->isThisTheMessageThread(); }

    void hostRereads()
    {
        ++rereads;
        const auto values = processorValues();
        for (size_t i = 0; i < values.size(); ++i)
            if (std::abs (values[i] - controller[i]) > 1.0e-6f)
                ++staleAtReread;
    }

    halden::BaseProcessor& processor;
};

using Action = std::function<void (spoolwane::Spoolwane&)>;

struct NoticeCase
{
    const char* name;
    Action prepare;
    Action action;
    bool fromHostThread;
    bool changesProgram;
};

void noPreparation (spoolwane::Spoolwane&) {}

void randomizeFully (spoolwane::Spoolwane& p)
{
    p.setRandomAmount (1.0f);
    p.randomize();
}

const NoticeCase kCases[] = {
    { "ProgramFromTheEditor", noPreparation, [] (auto& p) { p.setCurrentProgram (6); }, false, true },
    { "ProgramFromAHostThread", noPreparation, [] (auto& p) { p.setCurrentProgram (6); }, true, true },
    { "InitFromAHostThreadAfterAnotherProgram", [] (auto& p) { p.setCurrentProgram (9); },
      [] (auto& p) { p.setCurrentProgram (0); }, true, true },
    { "RandomizeFromTheRandomBar", noPreparation, randomizeFully, false, false },
    { "RandomizeFromAHostThread", noPreparation, randomizeFully, true, false },
    { "UndoOfARandomize", randomizeFully, [] (auto& p) { p.undo(); }, false, false },
    { "RedoOfARandomize", [] (auto& p) { randomizeFully (p); p.undo(); }, [] (auto& p) { p.redo(); }, false, false },
    { "UserPresetFromThePresetBar",
      [] (auto& p) {
          p.setCurrentProgram (9);
          p.saveUserPreset ("Chewed Copy", "Live");
          p.setCurrentProgram (6);
      },
      [] (auto& p) { ASSERT_TRUE (p.loadUserPreset (p.listUserPresets().front().file)); }, false, false },
};

void PrintTo (const NoticeCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostNotice : public ::testing::TestWithParam<NoticeCase>
{
protected:
    void SetUp() override
    {
        sandbox = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("halden-host-notice", "", false);
        halden::BaseProcessor::setPresetFolderForTesting (sandbox);
    }

    void TearDown() override
    {
        pumpMessages();
        halden::BaseProcessor::setPresetFolderForTesting ({});
        sandbox.deleteRecursively();
    }

    juce::File sandbox;
    spoolwane::Spoolwane processor;
};

// However a multi-parameter change was made, the host must end up with the
// values the plug-in holds, and a program change must still be announced.
TEST_P (HostNotice, HostEndsWithThePluginsValues)
{
    const auto& c = GetParam();
    c.prepare (processor);
    pumpMessages();

    ClientModel client (processor);
    if (c.fromHostThread)
    {
        std::thread host ([&] { c.action (processor); });
        host.join();
    }
    else
    {
        c.action (processor);
        // From the editor the host hears of it before control returns.
        EXPECT_TRUE (sameValues (client.controller, client.processorValues()));
        EXPECT_EQ (client.rereads, c.changesProgram ? 1 : 0);
    }

    pumpMessages();

    EXPECT_EQ (client.staleAtReread, 0) << "the host re-read values the controller did not have yet";
    EXPECT_EQ (client.rereads, c.changesProgram ? 1 : 0);
    EXPECT_TRUE (sameValues (client.controller, client.processorValues()));
}

INSTANTIATE_TEST_SUITE_P (Paths, HostNotice, ::testing::ValuesIn (kCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// A host that picks programs faster than the message thread runs gets one
// announcement, of the values the plug-in holds after the last one.
TEST (HostNoticeBurst, QuickHostProgramChangesAnnounceOnlyTheLast)
{
    spoolwane::Spoolwane processor;
    ClientModel client (processor);

    std::thread host ([&] {
        for (int program : { 1, 9, 6 })
            processor.setCurrentProgram (program);
    });
    host.join();
    pumpMessages();

    EXPECT_EQ (processor.getCurrentProgram(), 6);
    EXPECT_EQ (client.rereads, 1);
    EXPECT_EQ (client.staleAtReread, 0);
    EXPECT_FLOAT_EQ (plain (processor, "wow"), 4.0f);
    EXPECT_TRUE (sameValues (client.controller, client.processorValues()));
}

} // namespace
