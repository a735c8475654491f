#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>
#include <set>
#include <vector>

namespace halden
{

// Moves controls at random around their values. Some controls (output level,
// mix, a product's transport switch) are never moved.
class Randomizer
{
public:
    Randomizer();

    void addExclusions (std::initializer_list<const char*> ids);
    bool isRandomizable (const juce::String& parameterId) const;

    // Moves every randomizable parameter of `ranged` (null entries skipped)
    // that `onlyIds` names, or every one when it is null; `amount` is the
    // share of each control's travel it may move, 0..1.
    void randomize (const std::vector<juce::RangedAudioParameter*>& ranged, float amount,
                    const juce::StringArray* onlyIds = nullptr);

private:
    void randomizeParameter (juce::RangedAudioParameter& parameter, float amount);

    std::set<juce::String> exclusions;
    juce::Random random;
};

} // namespace halden
