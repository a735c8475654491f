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

// True when every "value" of a child carrying an "id", and the root's
// "randomAmount", read as finite numbers (or are absent). A NaN would pass
// every range clamp and reach the audio code.
bool hasFiniteValues (const juce::ValueTree& tree);

} // namespace halden
