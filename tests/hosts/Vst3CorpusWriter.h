#pragma once

#include <juce_core/juce_core.h>

// Writes the VST3 component states of the 1.0.0 corpus (see the .cpp);
// 0 on success.
int writeVst3Corpus (const juce::File& corpus);
