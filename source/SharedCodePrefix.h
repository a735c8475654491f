#pragma once

// Compiled once into a precompiled header for our files in the shared code and
// the tools: nearly every one of them includes JUCE's module headers, and
// parsing those is most of each file's compile time. Files still include what
// they use themselves; this only makes the second include free.
#include <juce_audio_processors/juce_audio_processors.h>
