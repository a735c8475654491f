// Programs picked from a host while the plug-in is processing, the way a DAW
// session does it: the host's GUI thread sets the program-change parameter
// on the controller while the audio thread runs 64-frame blocks, and the
// host answers every "values changed" restart by re-reading the controller
// and sending what differs to the processor. After every load the plug-in's
// saved state must hold the program's values, and the host's view and the
// controller must agree with that state.

#include "RawVst3Host.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <map>
#include <sstream>

#ifndef SPOOLWANE_VST3_BUNDLE
#error "SPOOLWANE_VST3_BUNDLE must name the built .vst3 bundle"
#endif

namespace
{

constexpr double kSampleRateHz = 48000.0;
constexpr int kLiveBlock = 64;
constexpr int kLoads = 300;
constexpr auto kQuietTime = std::chrono::milliseconds (20);
// The plug-in finishes telling the host on its own message thread, which a
// busy machine may not run for a while; a load that went wrong stays wrong,
// so waiting this long for agreement hides nothing.
constexpr auto kGraceTime = std::chrono::milliseconds (300);
// Enough failed loads to show a fault; the rest would only take time.
constexpr int kEnoughFailures = 20;

// How the host's normalised values map onto the plain values in the state.
struct ParameterShape
{
    const char* title;
    const char* id;
    float min;
    float max;
    float centre; // below min: linear
    float defaultValue;
};

const ParameterShape kShapes[] = {
    { "Wow", "wow", 0, 100, -1, 15 },         { "Flutter", "flutter", 0, 100, -1, 10 },
    { "Dropout", "dropout", 0, 100, -1, 0 },  { "Drive", "drive", 0, 100, -1, 30 },
    { "Profile", "profile", 0, 7, -1, 0 },    { "Width", "width", 0, 100, -1, 100 },
    { "Noise", "noise", 0, 100, -1, 15 },     { "Start/Stop", "running", 0, 1, -1, 1 },
    { "Time", "time", 0.5f, 5, 1.75f, 1.5f }, { "Bias", "bias", 0, 100, -1, 15 },
    { "Crush", "crush", 0, 100, -1, 0 },      { "Mix", "mix", 0, 100, -1, 100 },
    { "Output", "output", -24, 12, -1, 0 },
};

double toNormalised (const ParameterShape& shape, float plain)
{
    juce::NormalisableRange<float> range (shape.min, shape.max);
    if (shape.centre > shape.min && shape.centre < shape.max)
        range.setSkewForCentre (shape.centre);
    return range.convertTo0to1 (plain);
}

struct Program
{
    int index;
    const char* name;
    std::map<std::string, float> values; // everything else is at its default
};

// Consecutive loads differ in most values, so a load undone by stale values
// cannot pass for a kept one.
const Program kPrograms[] = {
    { 6, "Studio Reel", { { "profile", 5 }, { "wow", 4 }, { "flutter", 4 }, { "drive", 48 }, { "noise", 6 }, { "bias", 8 } } },
    { 9, "Chewed Tape",
      { { "profile", 0 }, { "wow", 60 }, { "flutter", 70 }, { "drive", 50 }, { "noise", 35 }, { "dropout", 85 }, { "bias", 45 }, { "crush", 15 } } },
    { 1, "Sunday Cassette", { { "profile", 0 }, { "wow", 18 }, { "flutter", 14 }, { "drive", 30 }, { "noise", 20 }, { "width", 90 } } },
    { 5, "Rewound VHS",
      { { "profile", 4 }, { "wow", 35 }, { "flutter", 25 }, { "drive", 35 }, { "noise", 45 }, { "dropout", 25 }, { "width", 55 } } },
};

float expectedPlain (const Program& program, const ParameterShape& shape)
{
    const auto found = program.values.find (shape.id);
    return found != program.values.end() ? found->second : shape.defaultValue;
}

bool near (double a, double b, double tolerance)
{
    return std::abs (a - b) <= tolerance;
}

enum class Fault
{
    none,
    stateUnreadable,
    stateReverted,     // the plug-in does not hold the program it names
    hostDiffers,       // the host shows or would send other values
    controllerDiffers, // the controller holds values a host may re-read
};

struct Check
{
    Fault fault = Fault::none;
    std::string detail;
};

// Whether the plug-in's saved state holds the program, and the host and the
// controller show those same values; otherwise the first disagreement. A host
// that keeps the processor's reported values to itself leaves the controller
// behind, which is harmless as long as nothing asks that host to re-read it
// (the callback counts check that).
Check checkAgreement (const raw_vst3::Host& host, const Program& program, raw_vst3::Readback readback)
{
    const auto block = host.componentState();
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.data(), (int) block.size());
    if (xml == nullptr)
        return { Fault::stateUnreadable, "the saved state is not readable" };

    const auto state = juce::ValueTree::fromXml (*xml);
    std::ostringstream why;
    if ((int) state.getProperty ("preset", -1) != program.index || state["presetName"].toString() != program.name)
    {
        why << "state names program " << state["preset"].toString() << " \"" << state["presetName"].toString() << "\"";
        return { Fault::stateReverted, why.str() };
    }

    for (const auto& shape : kShapes)
    {
        const auto param = state.getChildWithProperty ("id", shape.id);
        const float saved = param.getProperty ("value", std::nanf (""));
        const float wanted = expectedPlain (program, shape);
        if (! near (saved, wanted, 1.0e-3 * std::max (1.0f, std::abs (wanted))))
        {
            why << shape.id << " saved as " << saved << ", the program sets " << wanted;
            return { Fault::stateReverted, why.str() };
        }
    }

    for (const auto& shape : kShapes)
    {
        const auto* info = host.findByTitle (shape.title);
        if (info == nullptr)
            return { Fault::hostDiffers, std::string ("the host lists no ") + shape.title };

        const auto normalised = toNormalised (shape, expectedPlain (program, shape));
        const auto shown = host.hostValue (info->id);
        const auto controlled = host.controllerValue (info->id);
        why << shape.id << ": state " << normalised << ", host " << shown << ", controller " << controlled;
        if (! near (shown, normalised, 1.0e-4))
            return { Fault::hostDiffers, why.str() };
        if (readback == raw_vst3::Readback::viewAndController && ! near (controlled, normalised, 1.0e-4))
            return { Fault::controllerDiffers, why.str() };
        why.str ({});
    }

    const auto* programInfo = host.programParameter();
    const auto programValue = (double) program.index / (double) (host.programCount() - 1);
    if (programInfo == nullptr || ! near (host.hostValue (programInfo->id), programValue, 1.0e-6))
        return { Fault::hostDiffers, "the host's program parameter does not show the loaded program" };
    if (! near (host.controllerValue (programInfo->id), programValue, 1.0e-6))
        return { Fault::controllerDiffers, "the controller's program parameter does not show the loaded program" };

    return {};
}

// The agreement once the host and the plug-in have had time to settle.
Check settledCheck (raw_vst3::Host& host, const Program& program, raw_vst3::Readback readback)
{
    const auto deadline = std::chrono::steady_clock::now() + kGraceTime;
    for (;;)
    {
        auto check = checkAgreement (host, program, readback);
        if (check.fault == Fault::none || std::chrono::steady_clock::now() >= deadline)
            return check;
        host.settle (std::chrono::milliseconds (5));
    }
}

// Counts the loads that did not end in agreement, by kind of fault.
class Tally
{
public:
    void record (int load, const Program& program, const Check& check)
    {
        ++loads;
        if (check.fault == Fault::none)
            return;
        if (faults.empty())
            first = "load " + std::to_string (load) + " (" + program.name + "): " + check.detail;
        ++faults[check.fault];
    }

    bool enough() const { return failed() >= kEnoughFailures; }

    int failed() const
    {
        int total = 0;
        for (const auto& [fault, count] : faults)
            total += count;
        return total;
    }

    std::string summary()
    {
        return std::to_string (failed()) + " of " + std::to_string (loads)
               + " live program loads disagree (reverted in the plug-in: " + std::to_string (faults[Fault::stateReverted])
               + ", host view: " + std::to_string (faults[Fault::hostDiffers])
               + ", controller: " + std::to_string (faults[Fault::controllerDiffers]) + "); first: " + first;
    }

private:
    int loads = 0;
    std::map<Fault, int> faults;
    std::string first;
};

// A program the host picks is the host's own change: it must not come back as
// the user's edits, nor as a request to re-read, and above all not from
// another thread or from inside the host's call.
void expectNoCallbacks (const raw_vst3::CallbackCounts& counts)
{
    EXPECT_EQ (counts.edits, 0) << "edits a host would record as the user's touches";
    EXPECT_EQ (counts.valueRestarts, 0) << "requests to re-read values the host set itself";
    EXPECT_EQ (counts.fromAnotherThread, 0) << "host calls from a thread the host did not call from";
    EXPECT_EQ (counts.fromInsideHostCall, 0) << "host calls from inside the host's own call";
}

struct HostCase
{
    const char* name;
    raw_vst3::Readback readback;
};

void PrintTo (const HostCase& c, std::ostream* os)
{
    *os << c.name;
}

class Vst3LiveHost : public ::testing::TestWithParam<HostCase>
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE (host.open (SPOOLWANE_VST3_BUNDLE, kSampleRateHz, kLiveBlock, GetParam().readback, error)) << error;
        ASSERT_EQ (host.programCount(), 10);
        ASSERT_NE (host.programParameter(), nullptr);
    }

    raw_vst3::Host host;
};

TEST_P (Vst3LiveHost, ProgramsPickedByTheHostWhileProcessingKeepTheirValues)
{
    Tally tally;
    for (int load = 0; load < kLoads && ! tally.enough(); ++load)
    {
        const auto& program = kPrograms[load % std::size (kPrograms)];
        host.selectProgram (program.index);
        host.settle (kQuietTime);
        tally.record (load, program, settledCheck (host, program, GetParam().readback));
    }

    EXPECT_EQ (tally.failed(), 0) << tally.summary();
    EXPECT_GT (host.blocksProcessed(), (long long) kLoads) << "the audio thread must run through the loads";
    expectNoCallbacks (host.callbacks());
}

// A session with a dozen instances, the program picked on each in turn before
// the host gets round to any of their messages: every instance shares the
// plug-in's one message thread.
TEST (Vst3LiveSession, ProgramPickedOnEveryInstanceKeepsItsValuesOnEach)
{
    constexpr int kInstances = 12;
    constexpr int kRounds = kLoads / kInstances;
    std::vector<std::unique_ptr<raw_vst3::Host>> hosts;
    for (int i = 0; i < kInstances; ++i)
    {
        std::string error;
        hosts.push_back (std::make_unique<raw_vst3::Host>());
        ASSERT_TRUE (hosts.back()->open (SPOOLWANE_VST3_BUNDLE, kSampleRateHz, kLiveBlock, raw_vst3::Readback::viewOnly, error))
            << error;
    }

    Tally tally;
    for (int round = 0; round < kRounds && ! tally.enough(); ++round)
    {
        const auto& program = kPrograms[round % std::size (kPrograms)];
        for (auto& host : hosts)
            host->selectProgram (program.index);
        for (auto& host : hosts)
            host->settle (kQuietTime);
        for (auto& host : hosts)
            tally.record (round, program, settledCheck (*host, program, raw_vst3::Readback::viewOnly));
    }

    EXPECT_EQ (tally.failed(), 0) << tally.summary();
    for (auto& host : hosts)
        expectNoCallbacks (host->callbacks());
}

INSTANTIATE_TEST_SUITE_P (Hosts, Vst3LiveHost,
                          ::testing::Values (HostCase { "ViewOnlyReadback", raw_vst3::Readback::viewOnly },
                                             HostCase { "ReadbackToController", raw_vst3::Readback::viewAndController }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

} // namespace

namespace
{
bool hasDisplay()
{
    return ! juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty();
}

// A host that passes the processor's values on to the controller (as Ardour
// does while the editor is shown), with the editor open and settled.
class EditorOpenHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "the editor needs a display; CTest runs this under xvfb-run";
        std::string error;
        ASSERT_TRUE (host.open (SPOOLWANE_VST3_BUNDLE, kSampleRateHz, kLiveBlock, raw_vst3::Readback::viewAndController, error))
            << error;
        ASSERT_TRUE (host.openEditor (error)) << error;
        host.settle (kQuietTime);
    }

    raw_vst3::Host host;
};

using Vst3LiveEditor = EditorOpenHost;
using Vst3EditorWindow = EditorOpenHost;

// With the editor open, the host's GUI thread is the plug-in's message thread
// (JUCE runs its messages in the host's run loop), as on Windows always: a
// program picked from the host's menu then arrives on the message thread, from
// inside the host's own call. Ardour froze for good when the plug-in called
// back into it there.
TEST_F (Vst3LiveEditor, ProgramsPickedByTheHostWithTheEditorOpenKeepTheirValues)
{
    // The editor's own timers keep it busy; fewer loads show the same.
    constexpr int kEditorLoads = 40;
    Tally tally;
    for (int load = 0; load < kEditorLoads && ! tally.enough(); ++load)
    {
        const auto& program = kPrograms[load % std::size (kPrograms)];
        host.selectProgram (program.index);
        host.settle (kQuietTime);
        tally.record (load, program, settledCheck (host, program, raw_vst3::Readback::viewAndController));
    }

    EXPECT_EQ (tally.failed(), 0) << tally.summary();
    expectNoCallbacks (host.callbacks());
}

struct HostSize
{
    const char* name;
    int width, height;
};

// Ardour 7 resizes its window to whatever shape the user drags and only then
// tells the plug-in (onSize, no checkSizeConstraint). The editor asks for the
// nearest size at its ratio, and a host that applies the request, as Ardour
// does, ends with a window of that shape.
TEST_F (Vst3EditorWindow, OddHostSizesComeBackToTheRatioAndTheScaleIsKept)
{
    ASSERT_EQ (host.editorWindow().width(), 592);
    ASSERT_EQ (host.editorWindow().height(), 408);

    const HostSize sizes[] = { { "taller", 792, 608 }, { "wider", 1092, 543 }, { "maximised", 1920, 1080 }, { "at the ratio", 888, 612 } };
    for (const auto& size : sizes)
    {
        SCOPED_TRACE (size.name);
        host.editorWindow().resizeByHost (size.width, size.height);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (3);
        const auto atRatio = [&] {
            auto& window = host.editorWindow();
            return std::abs ((double) window.width() / window.height() - 592.0 / 408.0) < 0.01;
        };
        while (! atRatio() && std::chrono::steady_clock::now() < deadline)
            host.settle (std::chrono::milliseconds (5));

        auto& window = host.editorWindow();
        EXPECT_TRUE (atRatio()) << window.width() << " x " << window.height();
        EXPECT_LE (window.width(), size.width);
        EXPECT_LE (window.height(), size.height);
        EXPECT_TRUE (window.width() == size.width || window.height() == size.height || window.width() == 1480)
            << "not the largest size inside: " << window.width() << " x " << window.height();
    }
    EXPECT_GT (host.editorWindow().resizeRequests(), 0);

    // Closed and reopened, in this session and in a new one restored from
    // the saved state: at the size the user left it.
    std::string error;
    host.closeEditor();
    ASSERT_TRUE (host.openEditor (error)) << error;
    host.settle (kQuietTime);
    EXPECT_EQ (host.editorWindow().width(), 888);
    EXPECT_EQ (host.editorWindow().height(), 612);
    const auto saved = host.componentState();
    host.close();

    raw_vst3::Host reopened;
    ASSERT_TRUE (reopened.open (SPOOLWANE_VST3_BUNDLE, kSampleRateHz, kLiveBlock, raw_vst3::Readback::viewAndController, error))
        << error;
    reopened.restoreComponentState (saved);
    ASSERT_TRUE (reopened.openEditor (error)) << error;
    reopened.settle (kQuietTime);
    EXPECT_EQ (reopened.editorWindow().width(), 888);
    EXPECT_EQ (reopened.editorWindow().height(), 612);
}
} // namespace
