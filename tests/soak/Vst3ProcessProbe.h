#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

// Points the allocation probe at the plug-in alone. JUCE's VST3 hosting
// allocates and locks in its own processBlock on every block, which a DAW's
// host code does not; so instead of the whole audio thread, the thread is
// marked only while the plug-in's IAudioProcessor::process runs, by wrapping
// that entry in the plug-in class's interface table (shared by every
// instance of the class, so once is enough).
bool probeOnlyThePluginsProcess (juce::AudioPluginInstance& instance, std::string& error);
