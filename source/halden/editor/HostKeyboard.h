#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halden
{
/** Gives the keyboard back to the host window an editor is embedded in.
    JUCE's X11 windows take the input focus on every click, and a host's
    shortcuts (Space for play in Ardour) then stop until the user clicks into
    the host again. Does nothing in the standalone app, on other platforms,
    and while the editor has no embedded window. */
void giveKeyboardBackToHost (juce::Component& editor);
} // namespace halden
