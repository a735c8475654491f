/*
 * Collects the current values of a live processor into a map from corpus key to text, the form
 * expectRestored() takes as its observed values.
 */
#pragma once

// What a processor in this build holds, under the corpus's keys
// (CorpusFiles.h), read through its own interface.

#include "spoolwane/Spoolwane.h"

#include <map>
#include <string>

namespace corpus
{

inline std::map<std::string, std::string> valuesOfProcessor (spoolwane::Spoolwane& processor)
{
    std::map<std::string, std::string> values;
    // Nine decimals, so that the text loses nothing the comparison's 1e-4 could notice.
    const auto number = [] (double v) { return juce::String (v, 9).toStdString(); };
    const auto& parameters = processor.getParameters();
    for (std::size_t i = 0; i < spoolwane::kNumParameters; ++i)
    {
        const auto& spec = spoolwane::kParameterTable[i];
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
        // Parameter i belongs to row i of the table; its value is kept in plain units, not as 0 to
        // 1.
        values[spec.id] = number (ranged->convertFrom0to1 (ranged->getValue()));
        // Parameters without Vary give a negative index and get no key.
        if (const int index = processor.findVaryIndex (spec.id); index >= 0)
            values[std::string ("vary.") + spec.id] = number (processor.getVaryAmount (index));
    }
    values["vary.rate"] = number (processor.getVaryRate());
    values["preset"] = number (processor.getCurrentProgram());
    values["presetName"] = processor.getCurrentPresetName().toStdString();
    values["randomAmount"] = number (processor.getRandomAmount());
    values["editorScale"] = number (processor.getEditorScale());
    return values;
}

} // namespace corpus
