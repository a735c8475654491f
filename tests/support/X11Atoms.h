#pragma once

namespace test_support
{
/** JUCE 7 asks the X server for the window manager's atoms "only if they
    exist" and then uses them regardless; under a bare Xvfb with no window
    manager they do not exist and the first window stops the process with
    BadAtom. This makes them exist: it interns every one on a connection of
    its own that stays open for the life of the process, since Xvfb forgets
    atoms once its last client leaves. Call it before JUCE opens a window.
    False when there is no display to connect to. */
bool keepWindowManagerAtoms();

/** The number of windows on the display's screen, at every depth; -1 without
    a display. Windows a closed editor leaves behind show up here. */
int countWindows();

/** Asks `window` to close the way a window manager's close button does
    (WM_PROTOCOLS / WM_DELETE_WINDOW). False without a display. */
bool requestClose (unsigned long window);

/** The window that has the X server's keyboard focus, after everything sent
    so far has been handled; 0 without a display or when none has it. */
unsigned long focusedWindow();

/** Gives `window` the keyboard focus, as a window manager does on a click. */
bool focusWindow (unsigned long window);
} // namespace test_support
