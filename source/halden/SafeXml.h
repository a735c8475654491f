#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace halden
{

// Host state and preset files come from outside the program, so they are
// parsed only when JUCE's recursive XML reader is known to be safe on them:
// no document type declaration (its entities can expand without bound or
// refer to themselves) and few enough '<' characters that nesting cannot
// exhaust a host thread's stack. Anything else gives null, like text that
// does not parse.
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

// The most '<' characters an accepted document may hold. Each element needs
// one, so this also bounds how deep elements can nest. A state of the largest
// product (256 parameters) needs about 265. JUCE's reader takes roughly
// 250 bytes of stack per level, so even unclosed nesting at this limit uses
// about half of a 256 KiB thread stack.
constexpr int kMaxXmlMarkup = 512;

// The XML inside JUCE's binary state wrapper ("VC2!", a 4-byte length, the
// text, a zero), parsed as above; null for a block that is too short, too
// large to be a state of ours, or not wrapped. The processor and the renderer
// both read host state through this one gate.
std::unique_ptr<juce::XmlElement> parseUntrustedStateBlock (const void* data, int sizeInBytes);

// Why a host state block was refused.
enum class StateRefusal
{
    none,
    notWrapped,     // too short, or not in JUCE's "VC2!" wrapper
    unreadableXml,  // the wrapped text is not XML the guarded reader accepts
    wrongRoot,      // XML, but not a "PARAMS" tree
    nonFiniteValue, // a parameter value or the random amount is not a finite number
};

struct StateBlockReading
{
    juce::ValueTree tree;      // valid only when nothing was refused
    StateRefusal refusal = StateRefusal::none;
    juce::String rootTag;      // the root element's name once the XML parsed
};

// The one reader of host state blocks: the tree a block holds, or why it is
// refused. The processor restores only what passes; the renderer reports the
// reason.
StateBlockReading readStateBlock (const void* data, int sizeInBytes);

// True when every "value" of a child carrying an "id", and the root's
// "randomAmount", read as finite numbers (or are absent). A NaN would pass
// every range clamp and reach the audio code.
bool hasFiniteValues (const juce::ValueTree& tree);

} // namespace halden
