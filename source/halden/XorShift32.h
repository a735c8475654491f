#pragma once

// Vary, the tools and the tests draw from the same generator as the engine.
#include "xorshift/XorShift32.h"

namespace halden
{
using XorShift32 = xorshift::XorShift32;
} // namespace halden
