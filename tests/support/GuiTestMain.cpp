#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Components, look-and-feels and fonts need JUCE's message manager. Nothing
// here opens a window: painting tests draw into images with the software
// renderer, so these tests run without a display.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
