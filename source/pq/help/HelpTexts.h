#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace pq
{
/** Gives `component` the name and explanation the help line shows for it
    (keys::helpName and keys::helpText), which are also its accessible title
    and description. An empty text is allowed: the help line then finds one
    from keywords in the name. */
void setHelp (juce::Component& component, const juce::String& name, const juce::String& text);

/** The built-in explanation of the control `id` of `product`, or an empty
    string. An id without an entry of its own takes the text of the longest
    key (of two or more characters) it ends with, so "dryMix"-style ids
    inherit the explanation of "mix". Case-sensitive throughout. */
juce::String lookupHelp (const juce::String& product, const juce::String& id);

/** Product key -> (control id -> explanation). juce::String orders by code
    point, which for UTF-8 is the same as byte-wise order. */
using HelpDictionary = std::map<juce::String, std::map<juce::String, juce::String>>;

/** The dictionary behind lookupHelp: built on first use, then read-only. */
const HelpDictionary& helpDictionary();

/** lookupHelp's rule applied to any dictionary. */
juce::String lookupHelpIn (const HelpDictionary& dictionary, const juce::String& product, const juce::String& id);
} // namespace pq
