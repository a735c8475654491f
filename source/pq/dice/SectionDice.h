#pragma once

#include "pq/controls/IconButton.h"
#include "pq/layout/Result.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace pq
{
/** A dice button in the title bar of every laid-out section that has something
    to randomize. Which parameters belong to a section is found from the
    controls themselves ("pqParameterID"/"pqParameterIDs" and "pqLayoutCell",
    left by layout::bind), so a control that is hidden drops out of its dice.
    The randomizing itself is the caller's, through `onRandomize`. */
class SectionDice
{
public:
    using Filter = std::function<bool (const juce::String&)>;
    using Randomize = std::function<void (const juce::String& sectionId, const juce::StringArray& parameterIds)>;
    /** Section ID -> (tooltip, click action) replacing the usual ones. */
    using Overrides = std::map<juce::String, std::pair<juce::String, std::function<void()>>>;

    SectionDice() = default;
    ~SectionDice();

    /** Makes the buttons as children of `host`, replacing any from an earlier
        attach. `result` must outlive this object. An empty `isParameter`
        accepts every ID. */
    void attach (juce::Component& host, const layout::Result& result, Filter isParameter, Randomize onRandomize,
                 Overrides overrides, const juce::String& tooltip);

    /** The parameter IDs of section `sectionId` in the host's component tree,
        in order of discovery; with `onlyVisible`, hidden controls (and
        everything inside them) are left out. */
    juce::StringArray collect (const juce::String& sectionId, bool onlyVisible) const;

    /** (dice cell name, button) for each section that got a dice. */
    const std::vector<std::pair<juce::String, std::unique_ptr<IconButton>>>& getButtons() const noexcept { return buttons; }

private:
    void removeButtons();

    juce::Component::SafePointer<juce::Component> host;
    const layout::Result* result = nullptr;
    Filter isParameter;
    Randomize onRandomize;
    std::vector<std::pair<juce::String, std::unique_ptr<IconButton>>> buttons;

    JUCE_DECLARE_NON_COPYABLE (SectionDice)
};
} // namespace pq
