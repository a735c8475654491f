#pragma once

#include <juce_core/juce_core.h>

namespace pq
{
/** Text as the help line and labels show it. Mixed-case text is returned as it
    is; an all-capitals text (a parameter name written for a host's narrow
    display) becomes title case, with the few abbreviations users know in
    capitals kept so: "LFO RATE" -> "LFO Rate", "2ND STAGE" -> "2nd Stage". */
juce::String toDisplayCase (const juce::String& text);
} // namespace pq
