#pragma once

// What a saved state tree holds, under the corpus's keys (CorpusFiles.h), so
// a state read back from any interface can be checked against the list. A
// missing part reads as what a restore makes of it: Vary amount 0, rate 13
// ("1/1"), program 0, name "Init", editor scale 1.

#include "spoolwane/ParameterTable.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <string>

namespace corpus
{

inline constexpr int kDefaultVaryRate = 13;

inline std::map<std::string, std::string> valuesOfStateTree (const juce::ValueTree& tree)
{
    std::map<std::string, std::string> values;
    const auto number = [] (const juce::var& v) { return juce::String ((double) v, 9).toStdString(); };
    const auto vary = tree.getChildWithName ("VARY");
    for (const auto& spec : spoolwane::kParameterTable)
    {
        const auto param = tree.getChildWithProperty ("id", spec.id);
        if (param.isValid() && param.hasProperty ("value"))
            values[spec.id] = number (param["value"]);
        if (spec.kind == spoolwane::ParameterKind::continuous)
            values[std::string ("vary.") + spec.id] = number (vary.getProperty (spec.id, 0.0));
    }
    values["vary.rate"] = number (vary.getProperty ("pq_rate", kDefaultVaryRate));
    values["preset"] = number (tree.getProperty ("preset", 0));
    values["presetName"] = tree.getProperty ("presetName", "Init").toString().toStdString();
    if (tree.hasProperty ("randomAmount"))
        values["randomAmount"] = number (tree["randomAmount"]);
    values["editorScale"] = number (tree.getProperty ("editorScale", 1.0));
    return values;
}

} // namespace corpus
