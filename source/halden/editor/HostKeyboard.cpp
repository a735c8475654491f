#include "halden/editor/HostKeyboard.h"

#if JUCE_LINUX || JUCE_BSD
 #include <X11/Xlib.h>
#endif

namespace halden
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
struct Display
{
    ::Display* handle = XOpenDisplay (nullptr);
    ~Display()
    {
        if (handle != nullptr)
            XCloseDisplay (handle);
    }
};

::Display* display()
{
    // One connection for the life of the library; X servers hand out a
    // limited number and each editor click would otherwise open one.
    static Display shared;
    return shared.handle;
}

bool hasWindowManagerState (::Display* d, ::Window w)
{
    const auto wmState = XInternAtom (d, "WM_STATE", True);
    if (wmState == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const auto ok = XGetWindowProperty (d, w, wmState, 0, 0, False, AnyPropertyType, &type, &format, &items, &after, &data);
    if (data != nullptr)
        XFree (data);
    return ok == Success && type != None;
}

/** The host's top-level window above `w`: the highest ancestor a window manager
    manages, else the one just below the root. None when `w` is itself top-level. */
::Window hostWindowAbove (::Display* d, ::Window w)
{
    ::Window managed = None, topmost = None;
    for (;;)
    {
        ::Window root = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (d, w, &root, &parent, &children, &count) == 0)
            return None;
        if (children != nullptr)
            XFree (children);
        if (parent == None || parent == root)
            break;
        w = parent;
        topmost = w;
        if (hasWindowManagerState (d, w))
            managed = w;
    }
    return managed != None ? managed : topmost;
}
} // namespace

void giveKeyboardBackToHost (juce::Component& editor)
{
    if (juce::JUCEApplicationBase::isStandaloneApp())
        return;
    auto* peer = editor.getPeer();
    auto* d = peer != nullptr ? display() : nullptr;
    if (d == nullptr)
        return;

    const auto own = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    ::Window focused = None;
    int revert = 0;
    XGetInputFocus (d, &focused, &revert);
    if (focused != own)
        return;

    if (const auto host = hostWindowAbove (d, own); host != None)
    {
        XSetInputFocus (d, host, RevertToParent, CurrentTime);
        // Wait until the server has done it: this is a connection of its own,
        // and a text field opened by the same click asks for the keyboard on
        // JUCE's. Only flushed, the two could be served the other way round
        // and the field would never get a key.
        XSync (d, False);
    }
}
#else
void giveKeyboardBackToHost (juce::Component&) {}
#endif
} // namespace halden
