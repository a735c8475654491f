#pragma once

// JUCE's message loop inside an LV2 host, as JUCE's own LV2 client runs it:
// a thread of the plug-in's while no editor is open, the host's UI thread
// (driven through ui:idleInterface) while one is. Include this first: the X11
// declarations it needs come only with the first include of juce_gui_basics.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>
