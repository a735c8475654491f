#pragma once

// The plug-in's editor opened the way a Linux VST3 host opens it: in an X11
// window of the host's, with the host's run loop (IRunLoop) handed over
// through the plug-in frame. Once the editor is attached, JUCE's client runs
// its message thread on the host's GUI thread, the thread that services this
// run loop: a host call into the plug-in on that thread is then a call on the
// plug-in's message thread too, as on Windows. The host resizes its window the
// way Ardour 7 does, without asking the plug-in first, and applies every
// resizeView the plug-in asks for.

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <chrono>
#include <string>
#include <vector>

namespace raw_vst3
{

class EditorWindow : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop
{
public:
    EditorWindow();
    ~EditorWindow();

    // Creates the view, an X11 window of the view's size and attaches it.
    bool open (Steinberg::Vst::IEditController& controller, std::string& error);
    void close();
    bool isOpen() const noexcept { return view != nullptr; }

    // Runs the plug-in's registered file descriptors and due timers once.
    // True when anything ran.
    bool service();

    // The host resizes its window and tells the view, without asking first.
    void resizeByHost (int width, int height);
    int width() const noexcept { return windowWidth; }
    int height() const noexcept { return windowHeight; }
    int resizeRequests() const noexcept { return requests; }
    // The host's X11 window the editor is attached to.
    unsigned long nativeWindow() const noexcept { return window; }

    // IPlugFrame
    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    // IRunLoop
    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                        Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                 Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queried, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    struct Watch
    {
        Steinberg::Linux::IEventHandler* handler;
        int fd;
    };
    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point due;
    };

    void setWindowSize (int width, int height);

    void* display = nullptr; // Display*
    unsigned long window = 0;
    Steinberg::IPlugView* view = nullptr;
    std::vector<Watch> watches;
    std::vector<Timer> timers;
    int windowWidth = 0, windowHeight = 0;
    int requests = 0;
    bool hostResizing = false;
};

} // namespace raw_vst3
