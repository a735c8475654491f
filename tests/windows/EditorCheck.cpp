/*
 * Puts a plug-in's editor through one full life in a plain top-level window, printing an ok or
 * FAIL line for each expectation and turning the failure count into an exit code. checkEditor
 * drives it: it hands the view a Frame, attaches it, pumps messages so both windows can work,
 * compares sizes, takes the picture and tears everything down. Frame notes the resize requests
 * that arrive along the way, and checkEditor reads them after the first pumping. Builds without
 * _WIN32 get a second checkEditor that just fails.
 */
#include "EditorCheck.h"

#include "pluginterfaces/gui/iplugview.h"

#include <cstdio>
#include <iostream>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

using namespace Steinberg;

namespace probe
{

#if defined(_WIN32)
namespace
{

// Lets the host window follow the editor when it asks to be resized.
class Frame : public IPlugFrame
{
public:
    explicit Frame (HWND windowToUse) : window (windowToUse) {}
    virtual ~Frame() = default;

    // Hands out this object without counting a reference, since the Frame is a local in
    // checkEditor and no release may delete it.
    tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (wanted, IPlugFrame::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
        {
            *obj = static_cast<IPlugFrame*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    // Three steps in order: note the request for checkEditor to judge later, fit the host window
    // to it, then tell the view its new size through onSize. The request is granted even when it
    // differs from the natural size.
    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* size) override
    {
        ++resizeRequests;
        lastRequest = *size;
        RECT r { 0, 0, size->getWidth(), size->getHeight() };
        // Turns the client size into an outer size with borders and title bar. The rectangle's
        // left and top go negative, so the width is right minus left, not right alone.
        AdjustWindowRect (&r, WS_OVERLAPPEDWINDOW, FALSE);
        SetWindowPos (window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
        return view->onSize (size);
    }

    int resizeRequests = 0;
    ViewRect lastRequest;

private:
    HWND window;
};

// Windows created on this thread get their posted messages only while this loop dispatches them,
// and the null window filter takes in child windows too. The queue is drained before each 10 ms
// sleep, which keeps the wait from spinning.
void pump (DWORD milliseconds)
{
    const auto until = GetTickCount() + milliseconds;
    while (GetTickCount() < until)
    {
        MSG message;
        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }
        Sleep (10);
    }
}

bool saveBitmap (HWND window, const char* path)
{
    RECT r;
    GetClientRect (window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = GetDC (window);
    HDC memory = CreateCompatibleDC (screen);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // bottom-up, as BMP files store rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    // The DIB section's pixel memory belongs to the bitmap, so the file has to be written before
    // DeleteObject.
    HBITMAP bitmap = CreateDIBSection (memory, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    auto* previous = SelectObject (memory, bitmap);
    BitBlt (memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    // A bitmap still selected into a device context cannot be deleted, so the old one goes back
    // first.
    SelectObject (memory, previous);

    bool ok = false;
    if (FILE* f = std::fopen (path, "wb"))
    {
        // At 32 bits per pixel a row is already a multiple of four bytes, so no padding is needed:
        // 800 x 600 gives 1920000 bytes, behind 54 bytes of headers.
        const DWORD imageBytes = (DWORD) width * (DWORD) height * 4;
        BITMAPFILEHEADER header {};
        header.bfType = 0x4d42;
        header.bfOffBits = sizeof (BITMAPFILEHEADER) + sizeof (BITMAPINFOHEADER);
        header.bfSize = header.bfOffBits + imageBytes;
        ok = std::fwrite (&header, sizeof header, 1, f) == 1 && std::fwrite (&info.bmiHeader, sizeof (BITMAPINFOHEADER), 1, f) == 1
          && std::fwrite (pixels, imageBytes, 1, f) == 1;
        std::fclose (f);
    }
    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (window, screen);
    return ok;
}

} // namespace

int checkEditor (Vst::IEditController& controller, const char* bmpPath)
{
    int failures = 0;
    auto check = [&failures] (bool ok, const std::string& what)
    {
        std::cout << (ok ? "ok   " : "FAIL ") << what << "\n";
        failures += ok ? 0 : 1;
    };

    IPlugView* view = controller.createView (Vst::ViewType::kEditor);
    check (view != nullptr, "the controller creates an editor view");
    if (view == nullptr)
        return 1;
    check (view->isPlatformTypeSupported (kPlatformTypeHWND) == kResultTrue, "the view attaches to an HWND");

    ViewRect natural;
    view->getSize (&natural);
    check (natural.getWidth() > 0 && natural.getHeight() > 0,
           "natural size " + std::to_string (natural.getWidth()) + " x " + std::to_string (natural.getHeight()));

    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.lpszClassName = L"SpoolwaneProbeWindow";
    RegisterClassW (&windowClass);
    RECT outer { 0, 0, natural.getWidth(), natural.getHeight() };
    AdjustWindowRect (&outer, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowW (L"SpoolwaneProbeWindow", L"Corvale Umberine", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 0, 0, outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                 windowClass.hInstance, nullptr);
    check (window != nullptr, "host window created");

    Frame frame (window);
    // The frame is set before attaching so that a resize request made during attached already has
    // a receiver.
    view->setFrame (&frame);
    check (view->attached ((void*) window, kPlatformTypeHWND) == kResultOk, "editor attached");
    pump (1500);

    HWND editorWindow = GetWindow (window, GW_CHILD);
    check (editorWindow != nullptr, "the editor put its window inside the host's");
    if (editorWindow != nullptr)
    {
        RECT client;
        GetClientRect (editorWindow, &client);
        check (client.right - client.left == natural.getWidth() && client.bottom - client.top == natural.getHeight(),
               "the editor window is " + std::to_string (client.right - client.left) + " x "
                   + std::to_string (client.bottom - client.top) + ", its natural size");
    }
    // JUCE confirms its size through the frame once it is on screen; any
    // request must be for the size it started at.
    ViewRect after;
    view->getSize (&after);
    const bool requestsKeptSize = frame.resizeRequests == 0
                               || (frame.lastRequest.getWidth() == natural.getWidth()
                                   && frame.lastRequest.getHeight() == natural.getHeight());
    check (after.getWidth() == natural.getWidth() && after.getHeight() == natural.getHeight() && requestsKeptSize,
           "the editor kept its size while open (" + std::to_string (frame.resizeRequests) + " resize requests, now "
               + std::to_string (after.getWidth()) + " x " + std::to_string (after.getHeight()) + ")");

    if (bmpPath != nullptr)
        check (saveBitmap (window, bmpPath), std::string ("picture saved to ") + bmpPath);

    // removed comes first, then the frame pointer is cleared and the reference dropped, because
    // frame is a local that dies when this function returns.
    check (view->removed() == kResultOk, "editor closed");
    view->setFrame (nullptr);
    view->release();
    pump (200);
    // Checked before DestroyWindow, which destroys child windows itself and would hide one the
    // editor left behind.
    check (GetWindow (window, GW_CHILD) == nullptr, "the editor took its window away");
    DestroyWindow (window);
    return failures == 0 ? 0 : 1;
}

#else

int checkEditor (Vst::IEditController&, const char*)
{
    std::cerr << "FAIL the editor check needs a Windows host window\n";
    return 1;
}

#endif

} // namespace probe
