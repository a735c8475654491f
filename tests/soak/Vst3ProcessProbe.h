#pragma once

#include "../safety/AllocationProbe.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

// Points the allocation probe at the plug-in alone. JUCE's VST3 hosting
// allocates and locks in its own processBlock on every block, which a DAW's
// host code does not; so instead of the whole audio thread, the thread is
// marked only while the plug-in's IAudioProcessor::process runs, by wrapping
// that entry in the plug-in class's interface table (shared by every
// instance of the class, so once is enough).
bool probeOnlyThePluginsProcess (juce::AudioPluginInstance& instance, std::string& error);

struct ProcessProbeCounts
{
    std::uint64_t calls = 0;
    // What the plug-in did beyond its JUCE client's own, in blocks of
    // instances without and with an editor open.
    safety::ProbeCounts withoutEditor, withEditor;
};

// Called by the audio thread before each block it hands the plug-in.
void setBlockHasEditor (bool hasEditor) noexcept;

ProcessProbeCounts processProbeCounts();
// From now on: what the first blocks do once (glibc allocating the plug-in's
// thread-local storage for a new thread, queues growing to their size) is
// left to the warm-up.
void resetProcessProbe();
