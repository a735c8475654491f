/*
 * Turns the text of the sound options into calls on a juce::AudioProcessor and lists the presets
 * it offers. configureProcessor drives the work: a checked state block goes in first, then a
 * preset found by number or name, then each setting through applySetting, which picks a parser by
 * the parameter's type. Errors travel as strings, empty for success; the first one stops the
 * sequence and leaves whatever was already applied in the processor. describePresets tells the
 * user how names are resolved, so it has to change together with applyPreset.
 */
#include "ProcessorSetup.h"

#include "ReadableFile.h"

#include "halden/BaseProcessor.h"
#include "halden/ProcessorConstants.h"
#include "halden/SafeXml.h"
#include "halden/UserPresetStore.h"
#include "pq/text/TypedValue.h"
#include "spoolwane/ParameterTable.h"

#include <charconv>
#include <cmath>

namespace spoolwane::tools
{

namespace
{

juce::String joined (const juce::StringArray& items)
{
    return items.joinIntoString (", ");
}

juce::AudioProcessorParameterWithID* findParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    // IDs are typed from memory; "WOW" and "Wow" mean wow.
    for (auto* p : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p);
            withId != nullptr && withId->paramID.equalsIgnoreCase (id))
            return withId;
    return nullptr;
}

juce::StringArray parameterIds (juce::AudioProcessor& processor)
{
    juce::StringArray ids;
    for (auto* p : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            ids.add (withId->paramID);
    return ids;
}

// The whole text must be a finite number: "40%" or "4O" are typos, not 40.
bool parseNumber (const std::string& text, double& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes a minus sign but no plus, so a leading '+' is stepped over: "+3" reads as
    // 3.
    if (begin != end && *begin == '+')
        ++begin;
    const auto result = std::from_chars (begin, end, value);
    // from_chars stops at the first character it cannot use, so "40%" yields 40 but leaves the
    // pointer on '%', short of end. It also accepts "inf" and "nan", hence the finite check; an
    // empty text fails through ec.
    return result.ec == std::errc() && result.ptr == end && std::isfinite (value);
}

// Six fixed decimals are cut back in two steps: "0.500000" becomes "0.5", and "100.000000" becomes
// "100." and then "100". The point stops the first trim, so zeros of the whole part survive.
juce::String formatPlain (double value)
{
    // Shortest text that still shows the value exactly enough for a range message.
    return juce::String (value, 6).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}

// A text that parses as a number is taken as an index and not compared with the names; other texts
// are matched by name, ignoring case and outer spaces.
std::string setChoice (juce::AudioParameterChoice& choice, const std::string& text)
{
    const auto& names = choice.choices;
    int index = -1;
    double number = 0.0;
    const auto allowed = "an index from 0 to " + std::to_string (names.size() - 1) + " or one of: " + joined (names).toStdString();
    if (parseNumber (text, number))
    {
        if (number != std::floor (number))
            return "value " + text + " for '" + choice.paramID.toStdString() + "' is not a whole index (" + allowed + ")";
        // The range is checked while the number is still a double, because converting something
        // like 1e12 to int would be undefined. With four choices, 3 passes and 4 is refused.
        if (number < 0.0 || number >= names.size())
            return "value " + text + " is outside '" + choice.paramID.toStdString() + "' (" + allowed + ")";
        index = (int) number;
    }
    else
    {
        for (int i = 0; i < names.size() && index < 0; ++i)
            if (names[i].equalsIgnoreCase (juce::String (text).trim()))
                index = i;
        if (index < 0)
            return "unknown " + choice.paramID.toStdString() + " '" + text + "' (valid: " + joined (names).toStdString()
                   + ", or an index from 0 to " + std::to_string (names.size() - 1) + ")";
    }
    choice.setValueNotifyingHost (choice.convertTo0to1 ((float) index));
    return {};
}

// Takes four spellings of each state in any letter case. Other numbers are refused, so "2" is an
// error and not another way to say on.
std::string setBool (juce::AudioParameterBool& flag, const std::string& text)
{
    const auto word = juce::String (text).trim().toLowerCase();
    bool value = false;
    if (word == "on" || word == "1" || word == "true" || word == "yes")
        value = true;
    else if (word == "off" || word == "0" || word == "false" || word == "no")
        value = false;
    else
        return "value '" + text + "' for '" + flag.paramID.toStdString() + "' must be on, off, 1 or 0";
    flag.setValueNotifyingHost (value ? 1.0f : 0.0f);
    return {};
}

std::string setRanged (juce::RangedAudioParameter& param, const std::string& text)
{
    // Units as people type them: "2s", "-3dB", "40 %"; a number too large
    // for a double is out of range, not "not a number".
    const auto index = spoolwane::parameterIndex (param.paramID.toStdString());
    const std::string unit = index < spoolwane::kNumParameters ? spoolwane::kParameterTable[index].unit : "";
    const auto typed = pq::parseTypedValue (text, unit);
    if (typed.status == pq::TypedValue::Status::notANumber)
        return "value '" + text + "' for '" + param.paramID.toStdString() + "' is not a number";
    if (typed.status == pq::TypedValue::Status::wrongUnit)
        return "value '" + text + "' for '" + param.paramID.toStdString() + "' has a unit it does not take ("
               + (unit.empty() ? std::string ("it takes a plain number") : "it is in " + unit) + ")";
    const double value = typed.value;
    const auto& range = param.getNormalisableRange();
    // Written as a negated test so that NaN, for which both comparisons are false, is refused too.
    // Both ends of the range are allowed.
    if (! (value >= range.start && value <= range.end))
        return "value " + text + " is outside the range of '" + param.paramID.toStdString() + "' ("
               + formatPlain (range.start).toStdString() + " to " + formatPlain (range.end).toStdString() + ")";
    // The range's own conversion is used so that any skew it has is applied.
    param.setValueNotifyingHost (range.convertTo0to1 ((float) value));
    return {};
}

// Searches in a fixed order: program number, factory name, user preset name. The name must not be
// empty, because an empty text passes the digits test and could select program 0;
// configureProcessor skips the call in that case.
std::string applyPreset (juce::AudioProcessor& processor, const std::string& name)
{
    const juce::String wanted (name);
    juce::StringArray known;

    // The numbers --list-presets prints pick factory programs.
    if (wanted.containsOnly ("0123456789") && wanted.length() <= 3 && wanted.getIntValue() < processor.getNumPrograms())
    {
        // With 8 programs, "7" and "007" both select the last one, while "8" goes on to the name
        // search, so a preset with a numeric name can still be found.
        processor.setCurrentProgram (wanted.getIntValue());
        return {};
    }

    // Names match exactly first, then in any letter case.
    const auto findProgram = [&processor, &wanted] (bool ignoreCase) {
        for (int i = 0; i < processor.getNumPrograms(); ++i)
            if (ignoreCase ? processor.getProgramName (i).equalsIgnoreCase (wanted) : processor.getProgramName (i) == wanted)
                return i;
        return -1;
    };
    // Stays empty for a processor that is not a halden::BaseProcessor, so the user preset loops do
    // nothing there and base is not null where it is dereferenced.
    std::vector<halden::UserPresetEntry> entries;
    auto* base = dynamic_cast<halden::BaseProcessor*> (&processor);
    if (base != nullptr)
        entries = base->listUserPresets();

    // One rule, which --list-presets states: a factory preset of the name
    // (in any letter case) wins over a user preset of the same name.
    for (const bool ignoreCase : { false, true })
        if (const int index = findProgram (ignoreCase); index >= 0)
        {
            // Both factory passes finish before a user preset is considered: with a factory
            // "Dusty" and a user "dusty", asking for "dusty" selects the factory one.
            processor.setCurrentProgram (index);
            return {};
        }
    for (const bool ignoreCase : { false, true })
        for (const auto& entry : entries)
            if (ignoreCase ? entry.name.equalsIgnoreCase (wanted) : entry.name == wanted)
            {
                // A match that fails to load ends the search with an error; no other entry of that
                // name is tried.
                if (! base->loadUserPreset (entry.file))
                    return "user preset '" + name + "' could not be read: " + entry.file.getFullPathName().toStdString();
                return {};
            }

    for (int i = 0; i < processor.getNumPrograms(); ++i)
        known.add (processor.getProgramName (i));
    for (const auto& entry : entries)
        known.add (entry.name);

    return "unknown preset '" + name + "' (valid: " + joined (known).toStdString() + ")";
}

} // namespace

// Checks in stages: whether the path opens, whether the bytes can be read, whether they form a
// state. When the last stage refuses, block already holds the file's bytes, so callers must look
// at the returned text before using it.
std::string loadStateBlock (const juce::File& file, juce::MemoryBlock& block)
{
    const auto path = file.getFullPathName().toStdString();
    if (auto why = whyUnreadable (path, "state file"); ! why.empty())
        return why;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return "cannot open state file " + path + ": " + in.getStatus().getErrorMessage().toStdString();
    // readIntoMemoryBlock appends, so leftover content has to be cleared first.
    block.reset();
    in.readIntoMemoryBlock (block);
    if (in.getStatus().failed())
        return "cannot read state file " + path + ": " + in.getStatus().getErrorMessage().toStdString();

    // The file comes from outside, so it goes through the same guarded reader
    // the processor uses: JUCE's plain one can hang or exhaust the stack on
    // crafted XML before the processor ever gets to refuse it. The processor
    // ignores a refused state as a whole; the render would otherwise go ahead
    // silently with the settings it had before.
    const auto reading = halden::readStateBlock (block.getData(), (int) block.getSize());
    // Each refusal needs a case that returns a message: a value without one would drop to the
    // empty string below and count as a usable state.
    switch (reading.refusal)
    {
        case halden::StateRefusal::none:
            break;
        case halden::StateRefusal::notWrapped:
            return "not a saved state (missing the VC2! header): " + path;
        case halden::StateRefusal::unreadableXml:
            return "saved state is corrupt (its XML does not parse): " + path;
        case halden::StateRefusal::wrongRoot:
            return "saved state has the root <" + reading.rootTag.toStdString() + ">, not <"
                   + halden::state_ids::root.toString().toStdString() + ">: " + path;
        case halden::StateRefusal::nonFiniteValue:
            return "saved state holds a value that is not a finite number: " + path;
    }
    return {};
}

std::string applySetting (juce::AudioProcessor& processor, const ParameterSetting& setting)
{
    auto* param = findParameter (processor, setting.id);
    if (param == nullptr)
        return "unknown parameter '" + setting.id + "' (valid: " + joined (parameterIds (processor)).toStdString() + ")";

    // Choice and bool parameters are RangedAudioParameters too, so they are tested first;
    // otherwise setRanged would take them and refuse words such as "on".
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (param))
        return setChoice (*choice, setting.value);
    if (auto* flag = dynamic_cast<juce::AudioParameterBool*> (param))
        return setBool (*flag, setting.value);
    if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
        return setRanged (*ranged, setting.value);
    return "parameter '" + setting.id + "' cannot be set from the command line";
}

std::string configureProcessor (juce::AudioProcessor& processor, const SoundSettings& sound)
{
    if (! sound.statePath.empty())
    {
        juce::MemoryBlock block;
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (sound.statePath);
        if (auto error = loadStateBlock (file, block); ! error.empty())
            return error;
        // setStateInformation returns nothing, so a bad block has to be caught before this call.
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    if (! sound.presetName.empty())
        if (auto error = applyPreset (processor, sound.presetName); ! error.empty())
            return error;

    // Repeating an ID is allowed and the last value stands: wow=10 followed by wow=40 leaves 40.
    for (const auto& setting : sound.settings)
        if (auto error = applySetting (processor, setting); ! error.empty())
            return error;

    return {};
}

// Compares names as the second factory pass in applyPreset does; the two must agree for the note
// in describePresets to hold.
bool isFactoryPresetName (juce::AudioProcessor& processor, const std::string& name)
{
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        if (processor.getProgramName (i).equalsIgnoreCase (juce::String (name)))
            return true;
    return false;
}

std::string describePresets (juce::AudioProcessor& processor)
{
    juce::String text = "Factory presets:\n";
    // The printed numbers start at 0 and are the ones applyPreset accepts.
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        text << "  " << juce::String (i).paddedLeft (' ', 2) << "  " << processor.getProgramName (i) << "\n";

    if (auto* base = dynamic_cast<halden::BaseProcessor*> (&processor))
    {
        const auto entries = base->listUserPresets();
        text << "User presets (" << halden::BaseProcessor::getPresetFolder().getFullPathName() << "):\n";
        if (entries.empty())
            text << "  (none)\n";
        // Each entry is read here as well, so a listed preset whose file is damaged is marked
        // before anyone selects it.
        const halden::UserPresetStore store;
        for (const auto& entry : entries)
        {
            text << "  " << entry.name << "  [" << entry.category << "]";
            if (! store.read (entry.file).isValid())
                text << "  (cannot be read: " << entry.file.getFullPathName() << ")";
            if (isFactoryPresetName (processor, entry.name.toStdString()))
                text << "  (a factory preset has this name; --preset picks the factory one)";
            text << "\n";
        }
    }
    return text.toStdString();
}

} // namespace spoolwane::tools
