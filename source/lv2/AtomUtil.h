#pragma once

// LV2's atom helpers, without the warnings their C-style declarations raise
// in our C++ warning set (the headers come from Debian's lv2-dev, put before
// JUCE's own copy on the include path, so they are not system headers).
#if defined(__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wparentheses"
#endif
#include <lv2/atom/util.h>
#if defined(__GNUC__)
 #pragma GCC diagnostic pop
#endif
