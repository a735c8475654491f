#pragma once

#include "UserPresetEntry.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace halden
{

// The user's preset files: "*.pqpreset" below
// <documents>/Pellam Quennet/Presets/Spoolwane, sub-folders being categories.
// Knows the folder, the names and the file format; what a preset holds is the
// state snapshot it is given or gives back.
class UserPresetStore
{
public:
    // The folder; it need not exist.
    static juce::File getFolder();
    // Points getFolder() somewhere else (a scratch folder in tests); an empty
    // File restores the real location.
    static void setFolderForTesting (const juce::File& folder);

    // Every preset below the folder, sorted by category then name with digit
    // runs compared as numbers.
    std::vector<UserPresetEntry> list() const;

    // Writes `snapshot` as <folder>[/<category>]/<name>.pqpreset. The category
    // "User" or an empty one means the folder itself. Names are made into
    // single, legal path components, so nothing is ever written outside the
    // folder. The file replaces any earlier preset of that name only once it
    // is complete and on the disk (pq::ReplacementFile), so a failed write
    // leaves that preset whole; a failure says why ("No space left on device").
    juce::Result save (const juce::String& name, const juce::String& category, const juce::ValueTree& snapshot) const;
    // The file save() writes for `name` and `category`, whether it exists or
    // not; an empty File when the name has nothing legal left.
    juce::File fileFor (const juce::String& name, const juce::String& category) const;

    // The snapshot a preset file holds, or an invalid tree for a file that is
    // missing, too large, not our XML or holds a value that is not a number.
    juce::ValueTree read (const juce::File& file) const;
};

} // namespace halden
