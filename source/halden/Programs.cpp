/*
 * Answers program queries from factoryPresets and loads a program as one undoable change. The
 * index is checked first; then the current program, its name and the parameter values are set,
 * followed by programLoaded and restoreVary, all inside one performUndoable action.
 */
#include "BaseProcessor.h"

namespace halden
{

int BaseProcessor::getNumPrograms()
{
    return (int) factoryPresets.size();
}

int BaseProcessor::getCurrentProgram()
{
    return currentProgram.load();
}

const juce::String BaseProcessor::getProgramName (int index)
{
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends.
    return (size_t) (unsigned int) index < factoryPresets.size() ? factoryPresets[(size_t) index].name : juce::String();
}

void BaseProcessor::setCurrentProgram (int index)
{
    if ((size_t) (unsigned int) index >= factoryPresets.size())
        return;

    performUndoable ([this, index] {
        const auto& program = factoryPresets[(size_t) index];
        currentProgram = index;
        setCurrentPresetName (program.name);

        // A program names only some parameters; every other one goes back to
        // its default so the program always sounds the same.
        for (auto* ranged : rangedParameters)
        {
            if (ranged == nullptr)
                continue;

            float normalised = ranged->getDefaultValue();
            for (const auto& [id, plainValue] : program.values)
            {
                if (id == ranged->getParameterID())
                {
                    const auto& range = ranged->getNormalisableRange();
                    normalised = range.convertTo0to1 (range.snapToLegalValue (plainValue));
                }
            }

            ranged->beginChangeGesture();
            ranged->setValueNotifyingHost (normalised);
            ranged->endChangeGesture();
        }

        programLoaded (index);
        restoreVary ({});
    });

    // performUndoable has already called tellHost (false); this call reports the program change
    // once everything is set.
    tellHost (true);
}

} // namespace halden
