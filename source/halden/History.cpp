/*
 * Applies random changes to parameters and keeps an undo history of whole-state snapshots. A user
 * action runs between two pushes: the first saves the state it starts from, the second its result.
 * historyIndex marks the entry last recorded or restored, -1 meaning none; undo and redo move it
 * and apply the snapshot found there. Entries are recorded on the message thread only, and a new
 * one discards those ahead of the index.
 */
#include "BaseProcessor.h"
#include "ProcessorConstants.h"

#include <cmath>

namespace halden
{

namespace
{
// Enough to walk back through a session's experiments without keeping every
// snapshot of a long one.
constexpr size_t kMaxHistoryEntries = 100;

void setWithGesture (juce::RangedAudioParameter& parameter, float normalised)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}

// Moves one control at random around its value, `amount` being the share of
// its travel it may move; the first draw decides for every kind of control.
void randomizeParameter (juce::RangedAudioParameter& parameter, float amount, juce::Random& random)
{
    const float f = random.nextFloat();

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
    {
        // f lies in [0, 1), so an amount of 0 never redraws a choice and an amount of 1 always
        // does.
        if (amount > f)
        {
            // This second draw may land on the current index. jmax is there because nextInt needs
            // a bound above 0.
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
        // Maps f to an offset around zero: with amount 0.3 and f 0.75 it is +0.15, so 0.5 becomes
        // 0.65 and 0.9 stops at 1.0.
        setWithGesture (parameter, juce::jlimit (0.0f, 1.0f, parameter.getValue() + (2.0f * f - 1.0f) * amount));
    }
}
} // namespace

//==============================================================================
float BaseProcessor::getRandomAmount() const
{
    const juce::ScopedLock lock (sharedStateLock);
    const double stored = apvts.state.getProperty (state_ids::randomAmount, (double) kDefaultRandomAmount);
    // NaN would pass through jlimit, so non-finite values are replaced before clamping.
    return std::isfinite (stored) ? (float) juce::jlimit (0.0, 1.0, stored) : kDefaultRandomAmount;
}

void BaseProcessor::setRandomAmount (float amount)
{
    const float clamped = std::isfinite (amount) ? juce::jlimit (0.0f, 1.0f, amount) : kDefaultRandomAmount;
    const juce::ScopedLock lock (sharedStateLock);
    apvts.state.setProperty (state_ids::randomAmount, (double) clamped, nullptr);
}

void BaseProcessor::addRandomizeExclusions (std::initializer_list<const char*> ids)
{
    for (const auto* id : ids)
        randomizeExclusions.insert (juce::String (id));
}

bool BaseProcessor::isRandomizable (const juce::String& parameterId) const
{
    return randomizeExclusions.count (parameterId) == 0;
}

void BaseProcessor::randomize()
{
    const float amount = getRandomAmount();
    performUndoable ([this, amount] {
        for (auto* ranged : rangedParameters)
            if (ranged != nullptr && isRandomizable (ranged->getParameterID()))
                randomizeParameter (*ranged, amount, random);
    });
}

void BaseProcessor::randomizeSection (const juce::StringArray& parameterIds)
{
    const float amount = getRandomAmount();
    // Capturing parameterIds by reference works because performUndoable runs the action before it
    // returns.
    performUndoable ([this, amount, &parameterIds] {
        for (auto* ranged : rangedParameters)
            if (ranged != nullptr && parameterIds.contains (ranged->getParameterID())
                && isRandomizable (ranged->getParameterID()))
                randomizeParameter (*ranged, amount, random);
    });
}

//==============================================================================
void BaseProcessor::pushHistory()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
        return;

    auto snapshot = makeSnapshot();
    // A state that matches the current entry returns before the resize below, so the redo entries
    // survive.
    if (historyIndex >= 0 && snapshotsMatch (history[(size_t) historyIndex], snapshot))
        return;

    // Drops the redo entries: with 5 entries and index 2, 3 stay and the new one gets index 3.
    history.resize ((size_t) (historyIndex + 1));
    history.push_back (std::move (snapshot));
    if (history.size() > kMaxHistoryEntries)
        history.erase (history.begin());
    // Taken from the size, since erasing the oldest entry shifts the rest down by one.
    historyIndex = (int) history.size() - 1;
}

void BaseProcessor::performUndoable (std::function<void()> action)
{
    pushHistory();
    if (action != nullptr)
        action();
    pushHistory();
    tellHost (false);
    sendChangeMessage();
}

void BaseProcessor::undo()
{
    // A change nothing recorded (automation, a knob drag) becomes the newest
    // entry first, so redo can bring it back.
    pushHistory();
    if (historyIndex > 0)
    {
        // With entries A and B and an unrecorded C, the push above puts C at index 2 and this step
        // restores B.
        --historyIndex;
        applySnapshot (history[(size_t) historyIndex]);
    }
    tellHost (false);
    sendChangeMessage();
}

// Records nothing first, because pushing a changed state would cut off the very entries redo steps
// to.
void BaseProcessor::redo()
{
    if (historyIndex >= 0 && historyIndex < (int) history.size() - 1)
    {
        ++historyIndex;
        applySnapshot (history[(size_t) historyIndex]);
    }
    tellHost (false);
    sendChangeMessage();
}

bool BaseProcessor::canUndo() const
{
    if (historyIndex > 0)
        return true;
    // No older entry exists here, so undo has work only if the live state differs from this one.
    if (historyIndex == 0)
        return ! snapshotsMatch (makeSnapshot(), history.front());
    return false;
}

bool BaseProcessor::canRedo() const
{
    return historyIndex >= 0 && historyIndex < (int) history.size() - 1;
}

void BaseProcessor::resetHistoryToCurrentState()
{
    history.clear();
    historyIndex = -1;
    pushHistory();
    sendChangeMessage();
}

} // namespace halden
