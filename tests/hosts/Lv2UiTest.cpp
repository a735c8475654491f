// The editor as an LV2 host opens it: the bundle's UI binary, handed the
// running instance (instance-access) and an X window of the host's to sit in,
// driven by the host's idle calls. What the host sees of it goes through the
// functions it passed: port writes, size requests.

#include "Lv2StateText.h"
#include "Lv2TestSupport.h"

#include "../support/X11Atoms.h"
#include "spoolwane/ParameterTable.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <map>
#include <memory>

namespace
{

using namespace lv2test;

struct HostSide
{
    std::vector<std::pair<std::uint32_t, float>> writes;
    std::vector<std::pair<int, int>> sizeRequests;
    // Every write and touch in order: "touch <port>", "write <port>", "release <port>".
    std::vector<std::string> events;

    static void touch (LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed)
    {
        static_cast<HostSide*> (handle)->events.push_back ((grabbed ? "touch " : "release ") + std::to_string (port));
    }

    static void write (LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t protocol, const void* buffer)
    {
        if (protocol == 0 && size == sizeof (float))
        {
            static_cast<HostSide*> (controller)->writes.emplace_back (port, *static_cast<const float*> (buffer));
            static_cast<HostSide*> (controller)->events.push_back ("write " + std::to_string (port));
        }
    }

    static int resize (LV2UI_Feature_Handle handle, int width, int height)
    {
        static_cast<HostSide*> (handle)->sizeRequests.emplace_back (width, height);
        return 0;
    }
};

std::uint32_t portOf (const std::string& id)
{
    return 6 + (std::uint32_t) spoolwane::parameterIndex (id);
}

class Lv2UiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr || ! test_support::keepWindowManagerAtoms())
            GTEST_SKIP() << "the editor needs a display; CTest runs this under xvfb-run";
        host = std::make_unique<Lv2Host> (bundleParent(), kPluginUri, kSampleRateHz, kMaxBlock);
        ASSERT_TRUE (host->isLoaded()) << host->getError();

        library = dlopen ((bundlePath() + "/libCorvale Umberine.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (library, nullptr) << dlerror();
        const auto entry = reinterpret_cast<const LV2UI_Descriptor* (*) (std::uint32_t)> (dlsym (library, "lv2ui_descriptor"));
        ASSERT_NE (entry, nullptr);
        descriptor = entry (0);
        ASSERT_NE (descriptor, nullptr);
        idle = static_cast<const LV2UI_Idle_Interface*> (descriptor->extension_data (LV2_UI__idleInterface));
        ASSERT_NE (idle, nullptr);

        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
        parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 400, 300, 0, 0, 0);
        XMapWindow (display, parent);
        XSync (display, False);
    }

    void TearDown() override
    {
        closeUi();
        if (display != nullptr)
        {
            XDestroyWindow (display, parent);
            XCloseDisplay (display);
        }
        // The library stays loaded: JUCE's statics live until the process ends.
    }

    bool openUi()
    {
        instanceFeature = { LV2_INSTANCE_ACCESS_URI, host->getInstanceHandle() };
        parentFeature = { LV2_UI__parent, reinterpret_cast<void*> (parent) };
        resize = { &side, &HostSide::resize };
        resizeFeature = { LV2_UI__resize, &resize };
        touch = { &side, &HostSide::touch };
        touchFeature = { LV2_UI__touch, &touch };
        const LV2_Feature* features[] = { &instanceFeature, &parentFeature, &resizeFeature, &touchFeature, nullptr };
        ui = descriptor->instantiate (descriptor, kPluginUri, bundlePath().c_str(), &HostSide::write, &side, &widget, features);
        return ui != nullptr;
    }

    void closeUi()
    {
        if (ui != nullptr)
            descriptor->cleanup (ui);
        ui = nullptr;
    }

    void idleFor (int calls)
    {
        for (int i = 0; i < calls; ++i)
        {
            idle->idle (ui);
            runThrough (*host, makeTone (kMaxBlock, kSampleRateHz), kMaxBlock);
        }
    }

    std::unique_ptr<Lv2Host> host;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    Display* display = nullptr;
    Window parent = 0;
    HostSide side;
    // A click as the X server delivers one, at a point of the editor's window.
    void click (int x, int y)
    {
        for (const int type : { ButtonPress, ButtonRelease })
        {
            XEvent event {};
            event.xbutton.type = type;
            event.xbutton.display = display;
            event.xbutton.window = reinterpret_cast<Window> (widget);
            event.xbutton.root = DefaultRootWindow (display);
            event.xbutton.x = x;
            event.xbutton.y = y;
            event.xbutton.button = Button1;
            event.xbutton.state = type == ButtonPress ? 0 : Button1Mask;
            event.xbutton.same_screen = True;
            XSendEvent (display, event.xbutton.window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
            XSync (display, False);
            idleFor (5);
        }
    }

    // Idles as the host does until `done` holds, or two seconds have passed.
    template <typename Condition>
    bool idleUntil (Condition done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (2);
        while (! done() && std::chrono::steady_clock::now() < deadline)
        {
            idleFor (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        return done();
    }

    LV2UI_Resize resize {};
    LV2UI_Touch touch {};
    LV2_Feature instanceFeature {}, parentFeature {}, resizeFeature {}, touchFeature {};
    LV2UI_Handle ui = nullptr;
    LV2UI_Widget widget = nullptr;
};

TEST_F (Lv2UiTest, OpensInTheHostsWindowAndAsksForItsSize)
{
    ASSERT_TRUE (openUi());
    EXPECT_NE (widget, nullptr);
    idleFor (5);
    ASSERT_FALSE (side.sizeRequests.empty());
    EXPECT_GT (side.sizeRequests.back().first, 300);
    EXPECT_GT (side.sizeRequests.back().second, 200);
    // Nothing changed: nothing to tell the host.
    EXPECT_TRUE (side.writes.empty());
}

// A host that resizes its window to another shape without asking (Ardour
// does) gets back the largest size of the editor's own shape that fits.
TEST_F (Lv2UiTest, AnotherShapeFromTheHostIsAnsweredWithOneThatFits)
{
    ASSERT_TRUE (openUi());
    idleFor (3);
    ASSERT_FALSE (side.sizeRequests.empty());
    const auto natural = side.sizeRequests.back();
    const auto* hostResize = static_cast<const LV2UI_Resize*> (descriptor->extension_data (LV2_UI__resize));
    ASSERT_NE (hostResize, nullptr);

    const int width = natural.first * 2, height = natural.second;
    side.sizeRequests.clear();
    hostResize->ui_resize (ui, width, height);
    idleFor (10);

    ASSERT_FALSE (side.sizeRequests.empty()) << "the editor kept the host's shape without a word";
    const auto answer = side.sizeRequests.back();
    EXPECT_LE (answer.first, width);
    EXPECT_LE (answer.second, height);
    EXPECT_NEAR ((double) answer.first / answer.second, (double) natural.first / natural.second, 0.02);
}

TEST_F (Lv2UiTest, WithoutTheInstanceItDeclines)
{
    parentFeature = { LV2_UI__parent, reinterpret_cast<void*> (parent) };
    const LV2_Feature* features[] = { &parentFeature, nullptr };
    ui = descriptor->instantiate (descriptor, kPluginUri, bundlePath().c_str(), &HostSide::write, &side, &widget, features);
    EXPECT_EQ (ui, nullptr);
}

// A session from 1.0.0 restores values the host's ports never had: when the
// editor opens, the host learns them, as port writes, so its own controls
// and automation start from the plug-in's values.
TEST_F (Lv2UiTest, TellsTheHostTheValuesItHoldsThatThePortsDoNot)
{
    const std::string fixture = std::string (SPOOLWANE_LV2_FIXTURES) + "/lv2-state-1.0.0";
    LilvState* saved = lilv_state_new_from_file (host->getWorld(), host->getMap(), nullptr, (fixture + "/state.ttl").c_str());
    ASSERT_NE (saved, nullptr);
    host->restoreState (saved);
    lilv_state_free (saved);
    runThrough (*host, makeTone (kMaxBlock, kSampleRateHz), kMaxBlock);

    ASSERT_TRUE (openUi());
    idleFor (3);

    std::map<std::uint32_t, float> written;
    for (const auto& [port, value] : side.writes)
        written[port] = value;
    std::ifstream expected (fixture + "/expected.txt");
    int differing = 0;
    for (std::string line; std::getline (expected, line);)
    {
        const auto space = line.find (' ');
        const auto id = line.substr (0, space);
        const auto index = spoolwane::parameterIndex (id);
        if (line.empty() || line[0] == '#' || index >= spoolwane::kNumParameters)
            continue;
        const float value = std::stof (line.substr (space + 1));
        SCOPED_TRACE (id);
        if (std::abs (value - spoolwane::kParameterTable[index].defaultValue) < 1.0e-3f)
        {
            EXPECT_EQ (written.count (portOf (id)), 0u) << "a value the host already holds was written";
            continue;
        }
        ++differing;
        ASSERT_EQ (written.count (portOf (id)), 1u) << "the host was not told";
        EXPECT_NEAR (written[portOf (id)], value, 1.0e-3);
    }
    EXPECT_GE (differing, 10);
}

// The user's click on the motor's Run button: the host hears it as a port
// write inside a touch, so Ardour's control follows and Touch records it.
TEST_F (Lv2UiTest, TheUsersClickReachesTheHostInsideATouch)
{
    ASSERT_TRUE (openUi());
    idleFor (3);
    ASSERT_FALSE (side.sizeRequests.empty());
    // The editor at its natural size (592 x 408): Run sits at the right, under the Time knob.
    ASSERT_EQ (side.sizeRequests.back(), std::make_pair (592, 408));
    side.events.clear();
    side.writes.clear();

    click (534, 217);
    idleUntil ([this] { return side.events.size() >= 3; });

    const auto port = std::to_string (portOf ("running"));
    const std::vector<std::string> expected { "touch " + port, "write " + port, "release " + port };
    EXPECT_EQ (side.events, expected);
    ASSERT_EQ (side.writes.size(), 1u);
    EXPECT_EQ (side.writes[0].second, 0.0f) << "the motor was running; the click stops it";
}

// Automation the host plays back reaches the editor through port_event; it
// is the host's value already, so it is not written back.
TEST_F (Lv2UiTest, PortEventsSetTheValueWithoutAnEcho)
{
    ASSERT_TRUE (openUi());
    idleFor (2);
    side.writes.clear();

    const float mix = 25.0f;
    descriptor->port_event (ui, portOf ("mix"), sizeof (float), 0, &mix);
    const float profile = 6.0f;
    descriptor->port_event (ui, portOf ("profile"), sizeof (float), 0, &profile);
    idleFor (3);

    const auto xml = lv2state::decodeStateXml (host->storedText (kStateKeyUri));
    EXPECT_NEAR (lv2state::number (xml, "PARAM", "value", "mix").value_or (-1.0), 25.0, 1.0e-4);
    EXPECT_NEAR (lv2state::number (xml, "PARAM", "value", "profile").value_or (-1.0), 6.0, 1.0e-4);
    EXPECT_TRUE (side.writes.empty()) << side.writes.size() << " writes, the first to port " << side.writes.front().first;
}

} // namespace
