#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace spoolwane
{

// The thirteen parameters in index order; an index is a position in this list.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace spoolwane
