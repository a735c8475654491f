/*
 * Moves the pointer and works the first mouse button on the default X display. Each event is
 * flushed at once, since Xlib would otherwise keep it in its output buffer. Call usable() before
 * sending any.
 */
#include "EditorClicks.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

EditorClicks::EditorClicks() : display (XOpenDisplay (nullptr)) {}

EditorClicks::~EditorClicks()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

bool EditorClicks::usable() const noexcept
{
    int event = 0, error = 0, major = 0, minor = 0;
    return display != nullptr && XTestQueryExtension (static_cast<Display*> (display), &event, &error, &major, &minor);
}

void EditorClicks::moveTo (int screenX, int screenY)
{
    auto* d = static_cast<Display*> (display);
    // The -1 means the screen the pointer is on.
    XTestFakeMotionEvent (d, -1, screenX, screenY, CurrentTime);
    XFlush (d);
}

void EditorClicks::button (bool down)
{
    auto* d = static_cast<Display*> (display);
    XTestFakeButtonEvent (d, 1, down ? True : False, CurrentTime);
    XFlush (d);
}
