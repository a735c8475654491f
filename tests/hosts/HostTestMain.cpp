#include "../support/X11Atoms.h"
#include "Vst3CorpusWriter.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Plug-in instances are created and driven on the message thread, as a host
// does, so every test runs inside one.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Before JUCE opens any window; does nothing without a display.
    test_support::keepWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    // How the corpus's VST3 states were made (Vst3CorpusWriter.cpp), not a test.
    if (argc == 3 && juce::String (argv[1]) == "--write-vst3-corpus")
        return writeVst3Corpus (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    return RUN_ALL_TESTS();
}
