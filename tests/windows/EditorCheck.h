#pragma once

#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace probe
{

// Opens the plug-in's editor in a window of the view's own size, lets it run
// for a moment, checks what it attached, optionally saves a picture of the
// window as a BMP, and closes it. Windows only (an HWND host); elsewhere it
// reports failure. Returns the process exit code.
int checkEditor (Steinberg::Vst::IEditController& controller, const char* bmpPath);

} // namespace probe
