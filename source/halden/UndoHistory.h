#pragma once

#include "StateStore.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace halden
{

// Undo and redo over whole-state snapshots. Message thread only: recording
// from any other thread does nothing.
class UndoHistory
{
public:
    explicit UndoHistory (StateStore& stateToRecord) : state (stateToRecord) {}

    // Records the current state unless it matches the current entry.
    void push();
    // Each applies the neighbouring entry if there is one.
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    // Forgets everything and records the current state as the only entry.
    void reset();

private:
    StateStore& state;
    std::vector<juce::ValueTree> entries;
    int index = -1;
};

} // namespace halden
