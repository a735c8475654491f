/*
 * Turns the live parameters, the product's own data, Vary and a few root properties into one value
 * tree, and puts such a tree back. Saving copies the live tree and edits the copy. There are two
 * ways back: restore() swaps the whole tree in and then corrects parameters the swap can leave
 * wrong, while applySnapshot() sets parameters one by one and leaves the live root's properties
 * alone. Both then hand on the extra and Vary children. The save and load callbacks run outside
 * the lock.
 */
#include "StateStore.h"

#include "ParameterKind.h"
#include "ProcessorConstants.h"

#include <cmath>
#include <set>

namespace halden
{

namespace
{
bool hasParamChild (const juce::ValueTree& tree, const juce::String& id)
{
    for (const auto& child : tree)
        if (child.hasType (state_ids::param) && child.getProperty (state_ids::id).toString() == id)
            return true;
    return false;
}
} // namespace

StateStore::StateStore (juce::AudioProcessorValueTreeState& state, const std::vector<juce::RangedAudioParameter*>& ranged,
                        VaryModulator& varyToSave, ExtraState extra)
    : apvts (state), rangedParameters (ranged), vary (varyToSave), extraState (std::move (extra))
{
    // Gives the root its random amount from the start, so a state saved before any edit already
    // carries one.
    apvts.state.setProperty (state_ids::randomAmount, static_cast<double> (kDefaultRandomAmount), nullptr);
}

juce::ValueTree StateStore::copyStateTree() const
{
    // Flushing the parameters into the tree does not change what the
    // processor means, only how up to date its tree is.
    return const_cast<juce::AudioProcessorValueTreeState&> (apvts).copyState();
}

void StateStore::replaceExtraChild (juce::ValueTree& tree) const
{
    // With no such child the lookup gives an invalid tree and the removal does nothing. Removing
    // before appending keeps a copy of a restored state, which already has this child, from ending
    // up with two.
    tree.removeChild (tree.getChildWithName (state_ids::extra), nullptr);
    juce::ValueTree extra (state_ids::extra);
    if (extraState.save != nullptr)
        extraState.save (extra);
    // Appended even when there is no save callback: snapshotsMatch() treats a child present on one
    // side only as a difference.
    tree.appendChild (extra, nullptr);
}

juce::String StateStore::getCurrentPresetName() const
{
    const juce::ScopedLock sl (lock);
    return currentPresetName;
}

void StateStore::setCurrentPresetName (const juce::String& name)
{
    const juce::ScopedLock sl (lock);
    currentPresetName = name;
}

float StateStore::getRandomAmount() const
{
    const juce::ScopedLock sl (lock);
    const double stored = apvts.state.getProperty (state_ids::randomAmount, (double) kDefaultRandomAmount);
    // The finite test has to come first, because a NaN fails both comparisons inside jlimit and
    // would come out unchanged.
    return std::isfinite (stored) ? (float) juce::jlimit (0.0, 1.0, stored) : kDefaultRandomAmount;
}

void StateStore::setRandomAmount (float amount)
{
    const float clamped = std::isfinite (amount) ? juce::jlimit (0.0f, 1.0f, amount) : kDefaultRandomAmount;
    const juce::ScopedLock sl (lock);
    apvts.state.setProperty (state_ids::randomAmount, (double) clamped, nullptr);
}

float StateStore::getEditorScale() const
{
    const juce::ScopedLock sl (lock);
    const double stored = apvts.state.getProperty (state_ids::editorScale, 1.0);
    return std::isfinite (stored) ? (float) juce::jlimit ((double) kMinEditorScale, (double) kMaxEditorScale, stored) : 1.0f;
}

// Removing the property, rather than just not writing it, also forgets a scale kept earlier. A
// scale of 1.0005 counts as natural size; 1.01 is stored, within the limits.
void StateStore::setEditorScale (float scale)
{
    const juce::ScopedLock sl (lock);
    // At the natural size nothing is written, so such a state is the same
    // bytes older versions wrote.
    if (! std::isfinite (scale) || std::abs (scale - 1.0f) < 1.0e-3f)
        apvts.state.removeProperty (state_ids::editorScale, nullptr);
    else
        apvts.state.setProperty (state_ids::editorScale, (double) juce::jlimit (kMinEditorScale, kMaxEditorScale, scale), nullptr);
}

//==============================================================================
juce::ValueTree StateStore::makeStateTree (int program) const
{
    // A deep copy, so the properties and children set below never reach the live tree. The random
    // amount and any editor scale come along with the root.
    auto state = copyStateTree();
    state.setProperty (state_ids::preset, program, nullptr);
    state.setProperty (state_ids::presetName, getCurrentPresetName(), nullptr);
    replaceExtraChild (state);
    vary.write (state);
    return state;
}

void StateStore::restore (const juce::ValueTree& restored)
{
    // The value-tree state adds children for parameters the block lacks, so
    // which ones were missing has to be known before it takes the tree.
    std::set<juce::RangedAudioParameter*> missing;
    for (auto* ranged : rangedParameters)
        if (ranged != nullptr && ! hasParamChild (restored, ranged->getParameterID()))
            missing.insert (ranged);

    {
        // Held across the swap and the default below, so the getters cannot read the root while it
        // is being replaced.
        const juce::ScopedLock sl (lock);
        apvts.replaceState (restored);
        if (! apvts.state.hasProperty (state_ids::randomAmount))
            apvts.state.setProperty (state_ids::randomAmount, static_cast<double> (kDefaultRandomAmount), nullptr);
    }

    // Without this a parameter the state lacks would keep its value from before the restore. The
    // host is told only about those that really change.
    for (auto* ranged : rangedParameters)
        if (ranged != nullptr && missing.count (ranged) != 0 && ranged->getValue() != ranged->getDefaultValue())
            ranged->setValueNotifyingHost (ranged->getDefaultValue());

    // A host may leave a switch or a choice between its steps (0.59 still means
    // "on"). The value-tree state skips a parameter whose stored plain value
    // equals the current one, so such an in-between value would survive the
    // restore and the host would read back something it never saved.
    for (auto* ranged : rangedParameters)
    {
        if (ranged == nullptr || missing.count (ranged) != 0 || ! isDiscrete (*ranged))
            continue;

        // Each listed parameter must be one the value-tree state manages, or there is no plain
        // value to read. For a switch left at 0.59 the plain value is 1, which converts back to
        // 1.0; that differs from 0.59, so 1.0 is sent.
        const auto* plain = apvts.getRawParameterValue (ranged->getParameterID());
        const float restoredValue = ranged->convertTo0to1 (plain->load());
        if (ranged->getValue() != restoredValue)
            ranged->setValueNotifyingHost (restoredValue);
    }

    setCurrentPresetName (restored.getProperty (state_ids::presetName, "Init").toString());

    // Called even when the state has no such child; the callback then gets an invalid tree and
    // must cope with it.
    if (extraState.load != nullptr)
        extraState.load (restored.getChildWithName (state_ids::extra));
    vary.restore (restored.getChildWithName (state_ids::vary));
}

//==============================================================================
juce::ValueTree StateStore::makeSnapshot() const
{
    auto snapshot = copyStateTree();
    snapshot.removeProperty (state_ids::randomAmount, nullptr);
    snapshot.removeProperty (state_ids::presetName, nullptr);
    snapshot.removeProperty (state_ids::editorScale, nullptr);
    replaceExtraChild (snapshot);
    vary.write (snapshot);
    return snapshot;
}

void StateStore::applySnapshot (const juce::ValueTree& tree)
{
    for (auto* ranged : rangedParameters)
    {
        if (ranged == nullptr)
            continue;

        // Matches on the id alone, whatever the child's type. Looking up a pointer to the value
        // tells a missing value from a stored 0; missing and non-finite values both lead to the
        // default.
        const auto child = tree.getChildWithProperty (state_ids::id, ranged->getParameterID());
        const auto* stored = child.isValid() ? child.getPropertyPointer (state_ids::value) : nullptr;
        const double plain = stored != nullptr ? (double) *stored : 0.0;

        if (stored != nullptr && std::isfinite (plain))
        {
            // Snapping comes first because the conversion expects a plain value inside the range.
            // In a linear range of 0 to 10 with step 1, a stored 7.4 becomes 7 and then 0.7.
            const auto& range = ranged->getNormalisableRange();
            setWithGesture (*ranged, range.convertTo0to1 (range.snapToLegalValue ((float) plain)));
        }
        else if (ranged->getValue() != ranged->getDefaultValue())
        {
            setWithGesture (*ranged, ranged->getDefaultValue());
        }
    }

    if (extraState.load != nullptr)
        extraState.load (tree.getChildWithName (state_ids::extra));
    vary.restore (tree.getChildWithName (state_ids::vary));
}

bool StateStore::snapshotsMatch (const juce::ValueTree& a, const juce::ValueTree& b)
{
    const auto sameChild = [&] (const juce::Identifier& type) {
        const auto childA = a.getChildWithName (type);
        const auto childB = b.getChildWithName (type);
        // Absent on both sides counts as the same. When both exist the comparison is exact,
        // without the tolerance the parameters get.
        if (childA.isValid() != childB.isValid())
            return false;
        return ! childA.isValid() || childA.isEquivalentTo (childB);
    };

    if (! sameChild (state_ids::extra) || ! sameChild (state_ids::vary))
        return false;

    // Floats written as doubles and read back may differ in the last digits.
    constexpr double relativeTolerance = 0.00001;
    int idsInA = 0;
    for (const auto& childA : a)
    {
        if (! childA.hasProperty (state_ids::id))
            continue;

        ++idsInA;
        const auto childB = b.getChildWithProperty (state_ids::id, childA[state_ids::id]);
        if (! childB.isValid())
            return false;

        const double va = childA[state_ids::value];
        const double vb = childB[state_ids::value];
        // The margin is relative above 1 and absolute below: 0.2 for a value of 20000, 0.00001 for
        // 0.001. Written as a negated "within" so that a NaN on either side counts as a
        // difference.
        if (! (std::abs (va - vb) <= juce::jmax (std::abs (va), 1.0) * relativeTolerance))
            return false;
    }

    int idsInB = 0;
    for (const auto& childB : b)
        if (childB.hasProperty (state_ids::id))
            ++idsInB;

    // The loop above proves that each id in a is also in b, but not the reverse. If b holds the
    // same three ids and a fourth, the counts 3 and 4 expose it. This relies on ids being unique
    // within a tree.
    return idsInA == idsInB;
}

} // namespace halden
