#include "halden/ProcessorTestSupport.h"
#include "spoolwane/Spoolwane.h"
#include "../../support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace halden_test;

namespace
{

// What JUCE's VST3 client does with a processor's notices, reduced to what
// decides whether the host ends up with the plug-in's values and whether it
// is called back where it must not be. A value set on the message thread is
// written to the edit controller and sent to the host as an edit (with
// beginEdit/endEdit around a gesture) at once; one set on any other thread
// goes to the host with the next block's output parameter changes. A
// program-changed notice makes the client ask the host to re-read the
// controller: at once on the message thread, through a posted message (from
// the client's own thread) elsewhere. `insideHostCall` marks the time a host
// spends in its own call into the plug-in: anything it hears then is a
// re-entrant call, which Ardour answers by waiting on itself.
class ClientModel : public juce::AudioProcessorListener
{
public:
    explicit ClientModel (halden::BaseProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            hostView.push_back (parameter->getValue());
        processor.addListener (this);
    }

    ~ClientModel() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (onMessageThread())
        {
            ++edits;
            noteReentry();
        }
        // An edit reaches the host at once, an output change with the next
        // block: either way the host ends up holding it.
        hostView[(size_t) index] = value;
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override
    {
        if (onMessageThread())
        {
            ++gestures;
            noteReentry();
        }
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (! details.programChanged)
            return;

        if (onMessageThread())
        {
            noteReentry();
            hostRereads();
        }
        else
        {
            juce::MessageManager::callAsync ([this] { hostRereads(); });
        }
    }

    std::vector<float> processorValues() const
    {
        std::vector<float> values;
        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    std::vector<float> hostView;
    int edits = 0;
    int gestures = 0;
    int rereads = 0;
    int reentrantCalls = 0;
    bool insideHostCall = false;
    // Values the host found different from the processor's when it re-read
    // them; it would have sent each one back.
    int staleAtReread = 0;

private:
    static bool onMessageThread() { return juce::MessageManager::getInstance()->isThisTheMessageThread(); }

    void noteReentry()
    {
        if (insideHostCall)
            ++reentrantCalls;
    }

    void hostRereads()
    {
        ++rereads;
        const auto values = processorValues();
        for (size_t i = 0; i < values.size(); ++i)
            if (std::abs (values[i] - hostView[i]) > 1.0e-6f)
                ++staleAtReread;
    }

    halden::BaseProcessor& processor;
};

using Action = std::function<void (spoolwane::Spoolwane&)>;

// Who makes the change, and on which thread.
enum class Caller
{
    user,                 // the plug-in's own editor or bars, on the message thread
    hostOnItsGuiThread,   // a host call on the thread that is also the message thread
                          // (Windows always; Linux while the editor is open)
    hostOnAnotherThread,  // a host call on a thread of the host's own
};

struct NoticeCase
{
    const char* name;
    Action prepare;
    Action action;
    Caller caller;
    bool changesProgram;
};

void noPreparation (spoolwane::Spoolwane&) {}

void randomizeFully (spoolwane::Spoolwane& p)
{
    p.setRandomAmount (1.0f);
    p.randomize();
}

const NoticeCase kCases[] = {
    { "ProgramFromTheEditor", noPreparation, [] (auto& p) { p.loadProgramFromEditor (6); }, Caller::user, true },
    { "ProgramFromTheHostOnItsGuiThread", noPreparation, [] (auto& p) { p.setCurrentProgram (6); },
      Caller::hostOnItsGuiThread, true },
    { "ProgramFromTheHostOnAnotherThread", noPreparation, [] (auto& p) { p.setCurrentProgram (6); },
      Caller::hostOnAnotherThread, true },
    { "InitFromTheHostAfterAnotherProgram", [] (auto& p) { p.setCurrentProgram (9); },
      [] (auto& p) { p.setCurrentProgram (0); }, Caller::hostOnAnotherThread, true },
    { "RandomizeFromTheRandomBar", noPreparation, randomizeFully, Caller::user, false },
    { "RandomizeFromAHostThread", noPreparation, randomizeFully, Caller::hostOnAnotherThread, false },
    { "UndoOfARandomize", randomizeFully, [] (auto& p) { p.undo(); }, Caller::user, false },
    { "RedoOfARandomize", [] (auto& p) { randomizeFully (p); p.undo(); }, [] (auto& p) { p.redo(); }, Caller::user, false },
    { "UserPresetFromThePresetBar",
      [] (auto& p) {
          p.setCurrentProgram (9);
          p.saveUserPreset ("Chewed Copy", "Live");
          p.setCurrentProgram (6);
      },
      [] (auto& p) { ASSERT_TRUE (p.loadUserPreset (p.listUserPresets().front().file)); }, Caller::user, false },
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
        // The preset folder itself does not exist yet, as on a first run.
        scratch = makeScratchFolder ("halden-host-notice");
        ASSERT_TRUE (scratch.isDirectory());
        sandbox = scratch.getChildFile ("presets");
        halden::BaseProcessor::setPresetFolderForTesting (sandbox);
    }

    void TearDown() override
    {
        pumpMessages();
        halden::BaseProcessor::setPresetFolderForTesting ({});
        scratch.deleteRecursively();
    }

    juce::File scratch, sandbox;
    spoolwane::Spoolwane processor;
};

// However a multi-parameter change was made, the host must end up with the
// values the plug-in holds. The user's changes reach it as edits, a program
// change of theirs with a re-read request; a change the host made itself
// comes back neither as edits nor as a request, and nothing reaches the host
// from inside its own call.
TEST_P (HostNotice, HostEndsWithThePluginsValues)
{
    const auto& c = GetParam();
    c.prepare (processor);
    pumpMessages();

    ClientModel client (processor);
    if (c.caller == Caller::hostOnAnotherThread)
    {
        std::thread host ([&] { c.action (processor); });
        host.join();
    }
    else
    {
        client.insideHostCall = c.caller == Caller::hostOnItsGuiThread;
        c.action (processor);
        client.insideHostCall = false;
    }

    if (c.caller == Caller::user)
    {
        // The host hears of it before control returns to the editor.
        EXPECT_TRUE (sameValues (client.hostView, client.processorValues()));
        EXPECT_EQ (client.rereads, c.changesProgram ? 1 : 0);
        EXPECT_GT (client.edits, 0);
    }

    pumpMessages();

    EXPECT_EQ (client.reentrantCalls, 0) << "the host was called back from inside its own call";
    EXPECT_EQ (client.staleAtReread, 0) << "the host re-read values the controller did not have yet";
    EXPECT_TRUE (sameValues (client.hostView, client.processorValues()));
    if (c.caller == Caller::user)
    {
        EXPECT_EQ (client.rereads, c.changesProgram ? 1 : 0);
    }
    else
    {
        EXPECT_EQ (client.edits, 0) << "a host's own change came back to it as the user's edits";
        EXPECT_EQ (client.gestures, 0) << "a host's own change came back to it as the user's touches";
        EXPECT_EQ (client.rereads, 0) << "the host was asked to re-read a change it made itself";
    }
}

INSTANTIATE_TEST_SUITE_P (Paths, HostNotice, ::testing::ValuesIn (kCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// A host that picks programs in quick succession ends with the last one's
// values, and hears of none of them as edits.
TEST (HostNoticeBurst, QuickHostProgramChangesEndWithTheLast)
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
    EXPECT_EQ (client.rereads, 0);
    EXPECT_EQ (client.edits, 0);
    EXPECT_FLOAT_EQ (plain (processor, "wow"), 4.0f);
    EXPECT_TRUE (sameValues (client.hostView, client.processorValues()));
}

// On the host's GUI thread (the message thread) the host's program change is
// still one undo step, so the user can step back from a preset the host loaded.
TEST (HostNoticeUndo, AProgramTheHostPicksOnItsGuiThreadCanBeUndone)
{
    spoolwane::Spoolwane processor;
    pumpMessages();
    const auto before = plain (processor, "wow");

    processor.setCurrentProgram (9);
    ASSERT_NE (plain (processor, "wow"), before);
    ASSERT_TRUE (processor.canUndo());
    processor.undo();
    EXPECT_FLOAT_EQ (plain (processor, "wow"), before);
}

} // namespace
