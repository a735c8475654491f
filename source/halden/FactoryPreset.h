#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace halden
{

// A program names only some parameters (plain values in their own units, the
// choice index for choices); loading it resets every other one to its default.
struct FactoryPreset
{
    juce::String name;
    std::vector<std::pair<juce::String, float>> values;
};

} // namespace halden
