#include "SafeXml.h"

#include "ProcessorConstants.h"

#include <cmath>
#include <cstring>

namespace halden
{

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    // JUCE steps over a multi-byte UTF-8 sequence as a whole, so one cut short
    // at the end of the text (a truncated state block) would make both the
    // scan below and the reader run past the terminator.
    const char* raw = text.toRawUTF8();
    if (! juce::CharPointer_UTF8::isValidString (raw, (int) std::strlen (raw)))
        return nullptr;

    int markup = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        if (p.getAndAdvance() != '<')
            continue;

        if (++markup > kMaxXmlMarkup)
            return nullptr;

        // JUCE looks for its DTD case-sensitively; refusing any spelling is safer.
        if (*p == '!' && juce::CharacterFunctions::compareIgnoreCaseUpTo (p + 1, juce::CharPointer_ASCII ("DOCTYPE"), 7) == 0)
            return nullptr;

        // Only the XML declaration may be a processing instruction: JUCE's
        // reader loops forever on one inside an element that is followed by
        // text ("<a> <?x?>t</a>").
        if (*p == '?' && markup > 1)
            return nullptr;
    }

    return juce::parseXML (text);
}

bool hasFiniteValues (const juce::ValueTree& tree)
{
    const auto isFinite = [] (const juce::var& v) { return std::isfinite ((double) v); };

    if (tree.hasProperty (state_ids::randomAmount) && ! isFinite (tree[state_ids::randomAmount]))
        return false;

    for (const auto& child : tree)
        if (child.hasProperty (state_ids::id) && child.hasProperty (state_ids::value) && ! isFinite (child[state_ids::value]))
            return false;

    return true;
}

namespace
{
// JUCE's binary XML wrapper: magic, length, text, terminating zero.
constexpr int kWrapperHeaderBytes = 8;
constexpr juce::uint32 kStateMagic = 0x21324356; // "VC2!" as JUCE writes it

// A saved state is a few kilobytes; anything this large is not one of ours
// and is refused before any of it is decoded.
constexpr int kMaxStateBytes = 16 * 1024 * 1024;
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedStateBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= kWrapperHeaderBytes || sizeInBytes > kMaxStateBytes)
        return nullptr;

    if (juce::ByteOrder::littleEndianInt (data) != kStateMagic)
        return nullptr;

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (storedLength <= 0)
        return nullptr;

    const auto* text = static_cast<const char*> (data) + kWrapperHeaderBytes;
    return parseUntrustedXml (
        juce::String::fromUTF8 (text, juce::jmin (sizeInBytes - kWrapperHeaderBytes, storedLength)));
}

StateBlockReading readStateBlock (const void* data, int sizeInBytes)
{
    StateBlockReading reading;
    if (data == nullptr || sizeInBytes <= kWrapperHeaderBytes || juce::ByteOrder::littleEndianInt (data) != kStateMagic)
    {
        reading.refusal = StateRefusal::notWrapped;
        return reading;
    }

    const auto xml = parseUntrustedStateBlock (data, sizeInBytes);
    if (xml == nullptr)
    {
        reading.refusal = StateRefusal::unreadableXml;
        return reading;
    }

    reading.rootTag = xml->getTagName();
    if (! xml->hasTagName (state_ids::root.toString()))
    {
        reading.refusal = StateRefusal::wrongRoot;
        return reading;
    }

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        reading.refusal = StateRefusal::unreadableXml;
    else if (! hasFiniteValues (tree))
        reading.refusal = StateRefusal::nonFiniteValue;
    else
        reading.tree = std::move (tree);
    return reading;
}

} // namespace halden
