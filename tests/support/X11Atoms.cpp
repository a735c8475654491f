/*
 * Lets tests act as a small X11 client: it creates window-manager atoms, counts windows, asks a
 * window to close, and reads or moves the input focus. Everything goes through one connection that
 * stays open for the life of the process. Atoms have to be created before JUCE looks them up.
 * Without a display the calls do nothing and return false, -1 or 0.
 */
#include "X11Atoms.h"

#include <X11/Xlib.h>

namespace test_support
{
namespace
{
// Every name JUCE's X11 windowing looks up "only if it exists" and then uses.
constexpr const char* kAtoms[] = {
    "WM_PROTOCOLS",
    "WM_TAKE_FOCUS",
    "WM_DELETE_WINDOW",
    "_NET_WM_PING",
    "WM_CHANGE_STATE",
    "WM_STATE",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_FRAME_EXTENTS",
    "_NET_WORKAREA",
    "_MOTIF_WM_HINTS",
    "_NET_WM_ALLOWED_ACTIONS",
    "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_ACTION_RESIZE",
    "_NET_WM_ACTION_FULLSCREEN",
    "_NET_WM_ACTION_MINIMIZE",
    "_NET_WM_ACTION_CLOSE",
    "_NET_WM_ACTION_MOVE",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_SKIP_TASKBAR",
};

// A failed open is remembered too: later calls return the same null and don't try again.
Display* keeper()
{
    // Opened once and never closed: closing it could let Xvfb drop the atoms.
    static Display* display = XOpenDisplay (nullptr);
    return display;
}

// Windows of other connections can vanish while the tree is walked; the
// default handler would end the process over that.
int ignoreErrors (Display*, XErrorEvent*) { return 0; }

// Counts all descendants but not the window itself: two children, one with three of its own, give
// 5. A window that can't be queried adds nothing below it.
int countBelow (Display* display, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return 0;
    int total = (int) count;
    for (unsigned int i = 0; i < count; ++i)
        total += countBelow (display, children[i]);
    if (children != nullptr)
        XFree (children);
    return total;
}
} // namespace

bool keepWindowManagerAtoms()
{
    auto* display = keeper();
    if (display == nullptr)
        return false;
    // False tells Xlib to create the atom if it doesn't exist.
    for (const auto* name : kAtoms)
        XInternAtom (display, name, False);
    XSync (display, False);
    return true;
}

int countWindows()
{
    auto* display = keeper();
    if (display == nullptr)
        return -1;
    XSync (display, False);
    auto* previous = XSetErrorHandler (ignoreErrors);
    const int count = countBelow (display, DefaultRootWindow (display));
    // Errors arrive late, so the server must finish these requests before the old handler returns.
    XSync (display, False);
    XSetErrorHandler (previous);
    return count;
}

bool requestClose (unsigned long window)
{
    auto* display = keeper();
    if (display == nullptr)
        return false;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window) window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    auto* previous = XSetErrorHandler (ignoreErrors);
    // With an empty event mask, X delivers the event to the client that created the window. True
    // below means the request was sent, not that the window closed.
    XSendEvent (display, (Window) window, False, NoEventMask, &event);
    XSync (display, False);
    XSetErrorHandler (previous);
    return true;
}

unsigned long focusedWindow()
{
    auto* display = keeper();
    if (display == nullptr)
        return 0;
    XSync (display, False);
    Window window = 0;
    int revert = 0;
    XGetInputFocus (display, &window, &revert);
    // PointerRoot is a focus mode rather than a window, so it is reported as 0, like no focus.
    return window == PointerRoot ? 0 : (unsigned long) window;
}

bool focusWindow (unsigned long window)
{
    auto* display = keeper();
    if (display == nullptr)
        return false;
    XSetInputFocus (display, (Window) window, RevertToParent, CurrentTime);
    XSync (display, False);
    return true;
}
} // namespace test_support
