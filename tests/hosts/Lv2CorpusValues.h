#pragma once

// What an LV2 instance holds, under the state corpus's keys
// (tests/corpus/CorpusFiles.h): the parameters as the host's control ports
// show them, the rest from the state the plug-in stores. A missing part reads
// as what a restore makes of it (Vary 0, rate 13, program 0, "Init", scale 1).

#include "Lv2Host.h"
#include "Lv2StateText.h"
#include "Lv2TestSupport.h"

#include "spoolwane/ParameterTable.h"

#include <cstdio>
#include <map>
#include <string>

namespace lv2test
{

inline std::map<std::string, std::string> corpusValues (Lv2Host& host)
{
    const auto number = [] (double v) {
        char text[40];
        std::snprintf (text, sizeof text, "%.9g", v);
        return std::string (text);
    };
    const auto xml = lv2state::decodeStateXml (host.storedText (kStateKeyUri));
    std::map<std::string, std::string> values;
    for (const auto& spec : spoolwane::kParameterTable)
    {
        values[spec.id] = number (host.getControl (spec.id));
        if (spec.kind == spoolwane::ParameterKind::continuous)
            values[std::string ("vary.") + spec.id] = number (lv2state::number (xml, "VARY", spec.id).value_or (0.0));
    }
    values["vary.rate"] = number (lv2state::number (xml, "VARY", "pq_rate").value_or (13.0));
    values["preset"] = number (lv2state::number (xml, "PARAMS", "preset").value_or (0.0));
    values["presetName"] = lv2state::attribute (xml, "PARAMS", "presetName").value_or ("Init");
    if (const auto amount = lv2state::number (xml, "PARAMS", "randomAmount"))
        values["randomAmount"] = number (*amount);
    values["editorScale"] = number (lv2state::number (xml, "PARAMS", "editorScale").value_or (1.0));
    return values;
}

} // namespace lv2test
