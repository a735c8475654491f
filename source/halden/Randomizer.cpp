/*
 * Moves parameters at random, leaving out excluded ids. Each eligible parameter makes one draw,
 * and its kind decides what that means: whether to pick a new choice, whether to flip a switch, or
 * how far to shift a continuous value.
 */
#include "Randomizer.h"

#include "ParameterKind.h"

namespace halden
{

Randomizer::Randomizer() : exclusions { "output", "gain", "volume", "mix" }
{
}

void Randomizer::addExclusions (std::initializer_list<const char*> ids)
{
    for (const auto* id : ids)
        exclusions.insert (juce::String (id));
}

bool Randomizer::isRandomizable (const juce::String& parameterId) const
{
    // Ids must match exactly, case included.
    return exclusions.count (parameterId) == 0;
}

void Randomizer::randomize (const std::vector<juce::RangedAudioParameter*>& ranged, float amount,
                            const juce::StringArray* onlyIds)
{
    // An exclusion wins even over an id named in onlyIds.
    for (auto* parameter : ranged)
        if (parameter != nullptr && (onlyIds == nullptr || onlyIds->contains (parameter->getParameterID()))
            && isRandomizable (parameter->getParameterID()))
            randomizeParameter (*parameter, amount);
}

// The first draw decides for every kind of control.
void Randomizer::randomizeParameter (juce::RangedAudioParameter& parameter, float amount)
{
    const float f = random.nextFloat();

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
    {
        if (amount > f)
        {
            // The new index is drawn from all choices, so it can equal the current one.
            const int k = random.nextInt (juce::jmax (1, choice->choices.size()));
            setWithGesture (parameter, parameter.convertTo0to1 ((float) k));
        }
    }
    else if (dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
    {
        // A switch flips half as often as a choice changes.
        if (f < amount * 0.5f)
            setWithGesture (parameter, parameter.getValue() > 0.5f ? 0.0f : 1.0f);
    }
    else
    {
        // With amount 0.2 and f 0.25 the shift is -0.1, so 0.5 becomes 0.4 and 0.05 stops at 0.
        setWithGesture (parameter, juce::jlimit (0.0f, 1.0f, parameter.getValue() + (2.0f * f - 1.0f) * amount));
    }
}

} // namespace halden
