#pragma once

// One processor per fuzzing process, living inside a JUCE message manager on
// the fuzzer's own thread (which therefore is the message thread), prepared
// once, with HOME pointed at a scratch folder so nothing touches the real
// documents folder.

#include "ProcessorInvariants.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace fuzzing
{

struct FuzzProcessor
{
    juce::ScopedJuceInitialiser_GUI juce;
    spoolwane::Spoolwane processor;
    juce::AudioBuffer<float> buffer { 2, 32 };
    juce::File scratch;

    FuzzProcessor()
    {
        processor.setPlayConfigDetails (2, 2, 48000.0, buffer.getNumSamples());
        processor.prepareToPlay (48000.0, buffer.getNumSamples());
        scratch = juce::File (juce::String (std::getenv ("HOME")));
    }

    // Runs the messages posted while handling the input (the deferred
    // history reset after a state restore).
    void pumpMessages()
    {
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }
};

inline void useScratchHome()
{
    static std::string home = "/tmp/spoolwane-fuzz-XXXXXX";
    if (mkdtemp (home.data()) == nullptr)
        std::abort();
    setenv ("HOME", home.c_str(), 1);
    unsetenv ("XDG_CONFIG_HOME");
}

[[noreturn]] inline void fail (const std::string& problem)
{
    std::fprintf (stderr, "\nINVARIANT VIOLATED: %s\n", problem.c_str());
    std::fflush (stderr);
    std::abort();
}

} // namespace fuzzing
