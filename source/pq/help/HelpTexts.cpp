#include "pq/help/HelpTexts.h"

#include "pq/look/PropertyKeys.h"

namespace pq
{
namespace
{
struct HelpEntry
{
    const char* product;
    const char* id;
    const char* text;
};

// Every product of the family keeps its explanations here, keyed by its
// product name; a product only ever asks for its own section.
constexpr HelpEntry helpEntries[] = {
    { "Spoolwane", "wow", "Slow pitch wobble of a worn tape" },
    { "Spoolwane", "flutter", "Fast pitch wobble" },
    { "Spoolwane", "dropout", "Random level dips of damaged tape" },
    { "Spoolwane", "drive", "Tape saturation" },
    { "Spoolwane", "profile", "Tape machine character" },
    { "Spoolwane", "width", "Stereo width" },
    { "Spoolwane", "noise", "Tape hiss" },
    { "Spoolwane", "running", "Start or stop the tape (with a pitch glide)" },
    { "Spoolwane", "time", "How long the tape takes to stop or start" },
    { "Spoolwane", "bias", "Tape bias: cleaner or more compressed" },
    { "Spoolwane", "crush", "Bit and rate reduction" },
    { "Spoolwane", "mix", "Balance between the dry and processed signal" },
    { "Spoolwane", "output", "Output level" },
};

HelpDictionary buildDictionary()
{
    HelpDictionary dictionary;
    for (const auto& entry : helpEntries)
        dictionary[juce::String (entry.product)][juce::String (entry.id)] = juce::String (entry.text);
    return dictionary;
}
} // namespace

void setHelp (juce::Component& component, const juce::String& name, const juce::String& text)
{
    auto& properties = component.getProperties();
    properties.set (keys::helpName, name);
    properties.set (keys::helpText, text);
    // The same words for screen readers and automation tools.
    component.setTitle (name);
    component.setDescription (text);
}

const HelpDictionary& helpDictionary()
{
    static const HelpDictionary dictionary = buildDictionary();
    return dictionary;
}

juce::String lookupHelpIn (const HelpDictionary& dictionary, const juce::String& product, const juce::String& id)
{
    const auto section = dictionary.find (product);
    if (section == dictionary.end())
        return {};

    const auto& texts = section->second;
    if (const auto exact = texts.find (id); exact != texts.end())
        return exact->second;

    // A one-letter key would make almost every id a match, so only longer
    // keys may stand in as suffixes. Strictly longer wins, so on a tie the
    // first key in map order stays.
    const juce::String* best = nullptr;
    int bestLength = 0;
    for (const auto& [key, text] : texts)
    {
        const auto length = key.length();
        if (length > 1 && length > bestLength && id.endsWith (key))
        {
            best = &text;
            bestLength = length;
        }
    }
    return best != nullptr ? *best : juce::String();
}

juce::String lookupHelp (const juce::String& product, const juce::String& id)
{
    return lookupHelpIn (helpDictionary(), product, id);
}
} // namespace pq
