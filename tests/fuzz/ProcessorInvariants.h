#pragma once

// What must hold after the processor is handed arbitrary bytes as host state
// or as a user preset file. Shared by the fuzz targets (which abort on a
// violation so libFuzzer keeps the input) and by the regression tests that
// replay every saved input in the ordinary build.
//
// Each check returns an empty string when everything holds, otherwise a
// description of the first violation.

#include <spoolwane/Spoolwane.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace fuzzing
{

struct Observation
{
    juce::MemoryBlock state;
    bool canUndo = false;
    bool canRedo = false;
};

inline Observation observe (spoolwane::Spoolwane& p)
{
    Observation o;
    p.getStateInformation (o.state);
    o.canUndo = p.canUndo();
    o.canRedo = p.canRedo();
    return o;
}

inline std::string compareUnchanged (const Observation& before, const Observation& after)
{
    if (before.state != after.state)
        return "state changed:\n  before: " + before.state.toString().toStdString()
               + "\n  after:  " + after.state.toString().toStdString();
    if (before.canUndo != after.canUndo || before.canRedo != after.canRedo)
        return "undo history changed";
    return {};
}

// Every parameter holds a finite, legal value, and so does what the engine
// reads; Vary amounts and rate are in range.
inline std::string checkSane (spoolwane::Spoolwane& p)
{
    const auto& params = p.getParameters();
    for (int i = 0; i < params.size(); ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        if (ranged == nullptr)
            continue;

        const auto id = ranged->getParameterID();
        const float normalised = ranged->getValue();
        if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
            return "parameter " + id.toStdString() + " has normalised value " + std::to_string (normalised);

        const auto& range = ranged->getNormalisableRange();
        if (const auto* effective = p.getValuePointer (id.toRawUTF8()))
        {
            const float v = effective->load();
            if (! std::isfinite (v) || v < range.start || v > range.end)
                return "parameter " + id.toStdString() + " reads as " + std::to_string (v);
        }

        const float amount = p.getVaryAmount (i);
        if (! std::isfinite (amount) || amount < 0.0f || amount > 0.5f)
            return "parameter " + id.toStdString() + " has Vary amount " + std::to_string (amount);
    }

    const int rate = p.getVaryRate();
    if (rate < 0 || rate > 16)
        return "Vary rate " + std::to_string (rate);

    return {};
}

// Processes a short block and checks the sound is finite.
inline std::string checkProcesses (spoolwane::Spoolwane& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.5f * std::sin (0.05f * static_cast<float> (i + 7 * ch)));

    p.processBlock (buffer, midi);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return "non-finite output after the input";
    return {};
}

// How a text from outside reads as XML. JUCE's reader walks past the end of
// a string whose last UTF-8 sequence is cut short, loops forever on a
// processing instruction followed by text inside an element, and recurses
// once per nesting level; such texts are never handed to it here, and for
// them whether the processor refuses or repairs is its own choice.
enum class TextVerdict
{
    notJudged,
    notXml,
    xml
};

inline TextVerdict judgeText (const juce::String& text, const char* requiredRoot = nullptr)
{
    constexpr int kMaxMarkupJudged = 4096;

    const char* raw = text.toRawUTF8();
    const auto bytes = std::strlen (raw);
    if (! juce::CharPointer_UTF8::isValidString (raw, static_cast<int> (bytes))
        || std::count (raw, raw + bytes, '<') > kMaxMarkupJudged)
        return TextVerdict::notJudged;

    const char* firstMarkup = std::strchr (raw, '<');
    for (const char* pi = std::strstr (raw, "<?"); pi != nullptr; pi = std::strstr (pi + 1, "<?"))
        if (pi != firstMarkup)
            return TextVerdict::notJudged;

    const auto xml = juce::parseXML (text);
    if (xml == nullptr || (requiredRoot != nullptr && ! xml->hasTagName (requiredRoot)))
        return TextVerdict::notXml;
    return TextVerdict::xml;
}

// The text inside JUCE's binary state wrapper (magic, length, UTF-8 text),
// read the way the wrapper is defined; nothing when the wrapper is broken.
inline std::optional<juce::String> wrappedText (const void* data, int size)
{
    constexpr juce::uint32 magic = 0x21324356;
    if (data == nullptr || size <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return std::nullopt;
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (length <= 0)
        return std::nullopt;
    return juce::String::fromUTF8 (static_cast<const char*> (data) + 8, juce::jmin (length, size - 8));
}

// Host state: anything that is not JUCE's binary XML wrapper around a
// "PARAMS" element changes nothing at all; anything else leaves a sane
// processor that can still randomize and process.
inline std::string checkStateInput (spoolwane::Spoolwane& p, const void* data, int size,
                                    juce::AudioBuffer<float>& buffer)
{
    const auto text = wrappedText (data, size);
    const auto verdict = text ? judgeText (*text, "PARAMS") : TextVerdict::notXml;

    const auto before = observe (p);
    p.setStateInformation (data, size);
    const auto after = observe (p);

    if (verdict == TextVerdict::notXml)
    {
        if (auto problem = compareUnchanged (before, after); ! problem.empty())
            return "invalid state block: " + problem;
        return {};
    }

    // The processor may refuse more than the wrapper rules out (broken
    // encoding, non-finite numbers, absurd sizes or nesting) as long as a refusal
    // changes nothing; what it accepts must leave it sane.
    if (compareUnchanged (before, after).empty())
        return {};

    if (auto problem = checkSane (p); ! problem.empty())
        return "after restore: " + problem;
    if (auto problem = checkProcesses (p, buffer); ! problem.empty())
        return "after restore: " + problem;

    p.randomize();
    if (auto problem = checkSane (p); ! problem.empty())
        return "after randomize: " + problem;
    return {};
}

// User preset file: one that does not parse as XML is refused; a refused
// file changes nothing; a loaded one keeps the random amount and leaves a
// sane processor.
inline std::string checkPresetFile (spoolwane::Spoolwane& p, const juce::File& file,
                                    juce::AudioBuffer<float>& buffer)
{
    const auto verdict = judgeText (file.loadFileAsString());
    const float randomAmount = p.getRandomAmount();

    const auto before = observe (p);
    const bool loaded = p.loadUserPreset (file);

    if (verdict == TextVerdict::notXml && loaded)
        return "an unparsable preset file was reported as loaded";

    // Refusing is allowed for more than unparsable text (broken encoding,
    // non-finite numbers, absurd sizes), but a refusal changes nothing.
    if (! loaded)
    {
        if (auto problem = compareUnchanged (before, observe (p)); ! problem.empty())
            return "refused preset file: " + problem;
        return {};
    }
    if (p.getRandomAmount() != randomAmount && ! (std::isnan (randomAmount) && std::isnan (p.getRandomAmount())))
        return "loading a preset changed the random amount";
    if (auto problem = checkSane (p); ! problem.empty())
        return "after preset load: " + problem;
    if (auto problem = checkProcesses (p, buffer); ! problem.empty())
        return "after preset load: " + problem;
    return {};
}

} // namespace fuzzing
