#pragma once

#include "FactoryPreset.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace halden
{

// The factory programs, "Init" first, and which one is current.
class ProgramList
{
public:
    explicit ProgramList (std::vector<FactoryPreset> factoryPresets);

    int size() const noexcept { return (int) programs.size(); }
    bool contains (int index) const noexcept { return (size_t) (unsigned int) index < programs.size(); }
    // Empty for an index out of range.
    juce::String getName (int index) const;

    int getCurrent() const noexcept { return current.load(); }
    void setCurrent (int index) noexcept { current = index; }

    // Sets every parameter to program `index`: the values it names, and the
    // default for every other one so the program always sounds the same. Each
    // change is one gesture when the user made it, a bare value when the host
    // did. Entry i of `ranged` is parameter i or null.
    void apply (int index, const std::vector<juce::RangedAudioParameter*>& ranged, bool asGestures) const;

private:
    std::vector<FactoryPreset> programs;
    std::atomic<int> current { 0 };
};

} // namespace halden
