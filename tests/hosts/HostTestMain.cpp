#include "../support/X11Atoms.h"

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
    return RUN_ALL_TESTS();
}
