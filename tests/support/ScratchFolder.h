#pragma once

#include <juce_core/juce_core.h>

#include <stdlib.h>
#include <string>

// A new folder in the temporary directory that no other process is given:
// CTest runs each case as its own process, side by side under -j, and a name
// from getNonexistentChildFile is only free when asked, so two cases could
// take the same folder and delete each other's files. Invalid on failure.
inline juce::File makeScratchFolder (const char* prefix)
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (juce::String (prefix) + "-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    if (mkdtemp (pattern.data()) == nullptr)
        return {};
    return juce::File (pattern);
}
