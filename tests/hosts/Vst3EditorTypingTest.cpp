#include "RawVst3Host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Typing into the editor's text fields in a host's X11 window, with real
// input through the X server (XTest): the keyboard focus belongs to the
// host's window, the editor hands it back after every click, and keys reach
// the editor by the pointer being over it. Ardour's own focus handling (GTK)
// goes further than this host does; scripts/check-in-ardour.sh types into
// the same fields there.
namespace
{
using namespace std::chrono_literals;

constexpr double kSampleRateHz = 48000.0;
constexpr int kBlock = 64;

/** The user's mouse and keyboard, on a display connection of their own. */
class XInput
{
public:
    XInput() : display (XOpenDisplay (nullptr)) {}
    ~XInput()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool usable() const
    {
        int event = 0, error = 0, major = 0, minor = 0;
        return display != nullptr && XTestQueryExtension (display, &event, &error, &major, &minor);
    }

    void moveTo (unsigned long window, int x, int y)
    {
        int rootX = 0, rootY = 0;
        ::Window child = 0;
        XTranslateCoordinates (display, window, DefaultRootWindow (display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent (display, -1, rootX, rootY, CurrentTime);
        XFlush (display);
    }

    void button (bool down)
    {
        XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
        XFlush (display);
    }

    void key (KeySym symbol)
    {
        const auto code = XKeysymToKeycode (display, symbol);
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        XFlush (display);
    }

private:
    Display* display;
};

class Vst3EditorTyping : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "the editor needs a display; CTest runs this under xvfb-run";
        if (! input.usable())
            GTEST_SKIP() << "the X server has no XTest extension";
        std::string error;
        ASSERT_TRUE (host.open (SPOOLWANE_VST3_BUNDLE, kSampleRateHz, kBlock, raw_vst3::Readback::viewAndController, error))
            << error;
        ASSERT_TRUE (host.openEditor (error)) << error;
        host.settle (100ms);
    }

    /** The host's GUI thread runs while the user acts, as in a real host. */
    void pause (std::chrono::milliseconds time) { host.settle (time); }

    void doubleClick (int x, int y)
    {
        input.moveTo (host.editorWindow().nativeWindow(), x, y);
        pause (60ms);
        for (int clickNumber = 0; clickNumber < 2; ++clickNumber)
        {
            input.button (true);
            pause (20ms);
            input.button (false);
            pause (60ms);
        }
        pause (200ms);
    }

    void type (std::initializer_list<KeySym> keys)
    {
        for (auto symbol : keys)
        {
            input.key (symbol);
            pause (40ms);
        }
        pause (200ms);
    }

    template <typename Condition>
    bool within (std::chrono::seconds limit, Condition done)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (! done() && std::chrono::steady_clock::now() < deadline)
            pause (20ms);
        return done();
    }

    /** The random amount as the plug-in saves it ("randomAmount" in its state). */
    double savedRandomAmount()
    {
        const auto state = host.componentState();
        const std::string text (state.begin(), state.end());
        const auto at = text.find ("randomAmount=\"");
        return at == std::string::npos ? -1.0 : std::strtod (text.c_str() + at + std::strlen ("randomAmount=\""), nullptr);
    }

    XInput input;
    raw_vst3::Host host;
};

// Positions at the editor's 100 % size: Wow's value pill and the random amount.
TEST_F (Vst3EditorTyping, KeysTypedIntoTheEditorsFieldsReachThemInTheHostsWindow)
{
    ASSERT_EQ (host.editorWindow().width(), 592);
    const auto* wow = host.findByTitle ("Wow");
    ASSERT_NE (wow, nullptr);

    doubleClick (82, 216);
    type ({ XK_4, XK_0, XK_Return });
    EXPECT_TRUE (within (3s, [&] { return std::abs (host.hostValue (wow->id) - 0.40) < 1e-3; }))
        << "Wow is at " << host.hostValue (wow->id) * 100.0 << " % after typing 40";

    ASSERT_NEAR (savedRandomAmount(), 0.3, 1e-6);
    doubleClick (517, 18);
    type ({ XK_BackSpace, XK_5, XK_5, XK_Return });
    EXPECT_TRUE (within (3s, [&] { return std::abs (savedRandomAmount() - 0.55) < 1e-6; }))
        << "the random amount is " << savedRandomAmount() << " after typing 55";
}
} // namespace
