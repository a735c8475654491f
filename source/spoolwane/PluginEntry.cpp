/*
 * Creates the plug-in's processor, which the caller then owns.
 */
#include "Spoolwane.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new spoolwane::Spoolwane();
}
