#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Plug-in instances are created and driven on the message thread, as a host
// does, so every test runs inside one.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
