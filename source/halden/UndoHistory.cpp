#include "UndoHistory.h"

#include <juce_events/juce_events.h>

namespace halden
{

namespace
{
// Enough to walk back through a session's experiments without keeping every
// snapshot of a long one.
constexpr size_t kMaxHistoryEntries = 100;
} // namespace

void UndoHistory::push()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
        return;

    auto snapshot = state.makeSnapshot();
    if (index >= 0 && StateStore::snapshotsMatch (entries[(size_t) index], snapshot))
        return;

    entries.resize ((size_t) (index + 1));
    entries.push_back (std::move (snapshot));
    if (entries.size() > kMaxHistoryEntries)
        entries.erase (entries.begin());
    index = (int) entries.size() - 1;
}

void UndoHistory::undo()
{
    // A change nothing recorded (automation, a knob drag) becomes the newest
    // entry first, so redo can bring it back.
    push();
    if (index > 0)
    {
        --index;
        state.applySnapshot (entries[(size_t) index]);
    }
}

void UndoHistory::redo()
{
    if (canRedo())
    {
        ++index;
        state.applySnapshot (entries[(size_t) index]);
    }
}

bool UndoHistory::canUndo() const
{
    if (index > 0)
        return true;
    if (index == 0)
        return ! StateStore::snapshotsMatch (state.makeSnapshot(), entries.front());
    return false;
}

bool UndoHistory::canRedo() const
{
    return index >= 0 && index < (int) entries.size() - 1;
}

void UndoHistory::reset()
{
    entries.clear();
    index = -1;
    push();
}

} // namespace halden
