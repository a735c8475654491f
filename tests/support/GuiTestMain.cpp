#include "X11Atoms.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Components, look-and-feels and fonts need JUCE's message manager. Painting
// tests draw into images with the software renderer and need no display; the
// few that open windows (dialogs) skip without one and run under xvfb-run.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Before JUCE opens any window; does nothing without a display.
    test_support::keepWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
