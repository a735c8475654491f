/*
 * Plays the window side of a VST3 host on X11. Opening creates the plug-in's view, gives it a
 * window and attaches it; from then on the view can register descriptors and timers through the
 * frame, and these run only while service is called. Size changes come either from the host or
 * from the view, and both end in the same window resize followed by onSize. The watch and timer
 * lists have no lock, so registration, service and close belong on one thread.
 */
#include "RawVst3Editor.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <poll.h>

namespace raw_vst3
{

using namespace Steinberg;

namespace
{
// The header keeps the display as void* so that it need not include Xlib.h; this restores the
// type.
Display* asDisplay (void* d)
{
    return static_cast<Display*> (d);
}
} // namespace

EditorWindow::EditorWindow() = default;

EditorWindow::~EditorWindow()
{
    close();
}

// Expects a closed window. A failed return leaves what was already created in the members, and
// close or the destructor releases it.
bool EditorWindow::open (Vst::IEditController& controller, std::string& error)
{
    view = controller.createView (Vst::ViewType::kEditor);
    if (view == nullptr)
        return error = "the controller made no editor view", false;
    if (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
        return error = "the view cannot be embedded in an X11 window", false;

    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return error = "no X display", false;

    ViewRect size {};
    view->getSize (&size);
    windowWidth = size.getWidth();
    windowHeight = size.getHeight();
    auto* d = asDisplay (display);
    // X11 rejects a window with a zero side, hence the minimum of 1.
    window = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, (unsigned) std::max (1, windowWidth),
                                  (unsigned) std::max (1, windowHeight), 0, 0, 0);
    XMapWindow (d, window);
    // The window must exist on the server before the view, which may use its own X connection, is
    // given its id.
    XSync (d, False);

    // The frame comes first because the view finds the run loop through it and may register
    // handlers while attaching.
    view->setFrame (this);
    if (view->attached (reinterpret_cast<void*> (window), kPlatformTypeX11EmbedWindowID) != kResultOk)
        return error = "the view refused to attach", false;
    return true;
}

void EditorWindow::close()
{
    if (view != nullptr)
    {
        // The view leaves before its parent window is destroyed, and while the frame is still set,
        // so that it can unregister its handlers.
        view->removed();
        view->setFrame (nullptr);
        std::exchange (view, nullptr)->release();
    }
    if (display != nullptr)
    {
        if (window != 0)
            XDestroyWindow (asDisplay (display), window);
        XCloseDisplay (asDisplay (display));
        display = nullptr;
        window = 0;
    }
    watches.clear();
    timers.clear();
}

bool EditorWindow::service()
{
    bool ran = false;
    std::vector<pollfd> fds;
    for (const auto& watch : watches)
        fds.push_back ({ watch.fd, POLLIN, 0 });
    // A timeout of zero only looks at the descriptors and never waits.
    if (! fds.empty() && poll (fds.data(), fds.size(), 0) > 0)
    {
        // A handler may unregister itself while it runs.
        const auto ready = watches;
        for (size_t i = 0; i < fds.size() && i < ready.size(); ++i)
        {
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            ready[i].handler->onFDIsSet (ready[i].fd);
            ran = true;
        }
    }

    const auto now = std::chrono::steady_clock::now();
    // Walks by index, since onTimer may add or remove timers and so invalidate iterators.
    for (size_t i = 0; i < timers.size(); ++i)
    {
        if (timers[i].due > now)
            continue;
        // Set before the call, because the handler may remove its own entry. Counting from now
        // means missed ticks are not made up.
        timers[i].due = now + timers[i].interval;
        timers[i].handler->onTimer();
        ran = true;
    }

    if (display != nullptr)
        XSync (asDisplay (display), False);
    return ran;
}

void EditorWindow::setWindowSize (int width, int height)
{
    // The size is kept as asked, even with no window open; only the X11 call raises it to 1.
    windowWidth = width;
    windowHeight = height;
    if (display != nullptr && window != 0)
    {
        XResizeWindow (asDisplay (display), window, (unsigned) std::max (1, width), (unsigned) std::max (1, height));
        XSync (asDisplay (display), False);
    }
}

void EditorWindow::resizeByHost (int width, int height)
{
    if (view == nullptr)
        return;
    setWindowSize (width, height);
    ViewRect rect { 0, 0, width, height };
    view->onSize (&rect);
}

tresult PLUGIN_API EditorWindow::resizeView (IPlugView* requesting, ViewRect* newSize)
{
    if (requesting != view || newSize == nullptr)
        return kInvalidArgument;
    ++requests;
    // As Ardour does: the window takes the size and the view is told at once.
    setWindowSize (newSize->getWidth(), newSize->getHeight());
    return view->onSize (newSize);
}

tresult PLUGIN_API EditorWindow::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    watches.push_back ({ handler, fd });
    return kResultOk;
}

tresult PLUGIN_API EditorWindow::unregisterEventHandler (Linux::IEventHandler* handler)
{
    // One handler may watch several descriptors; all its entries go.
    watches.erase (std::remove_if (watches.begin(), watches.end(), [handler] (const Watch& w) { return w.handler == handler; }),
                   watches.end());
    return kResultOk;
}

tresult PLUGIN_API EditorWindow::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    const auto interval = std::chrono::milliseconds (milliseconds);
    timers.push_back ({ handler, interval, std::chrono::steady_clock::now() + interval });
    return kResultOk;
}

tresult PLUGIN_API EditorWindow::unregisterTimer (Linux::ITimerHandler* handler)
{
    timers.erase (std::remove_if (timers.begin(), timers.end(), [handler] (const Timer& t) { return t.handler == handler; }),
                  timers.end());
    return kResultOk;
}

tresult PLUGIN_API EditorWindow::queryInterface (const TUID queried, void** obj)
{
    // FUnknown is a base of both interfaces, so it is answered through IPlugFrame to give one
    // consistent pointer.
    if (FUnknownPrivate::iidEqual (queried, IPlugFrame::iid) || FUnknownPrivate::iidEqual (queried, FUnknown::iid))
    {
        *obj = static_cast<IPlugFrame*> (this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual (queried, Linux::IRunLoop::iid))
    {
        *obj = static_cast<Linux::IRunLoop*> (this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

} // namespace raw_vst3
