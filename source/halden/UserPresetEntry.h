#pragma once

#include <juce_core/juce_core.h>

namespace halden
{

// One user preset file as the preset bar lists it.
struct UserPresetEntry
{
    juce::String name;     // the file name without its extension
    juce::String category; // "User" for the preset folder itself, else the containing folder's name
    juce::File file;
};

} // namespace halden
