#include "pq/look/Fonts.h"

#include "PqResources.h"

#include <cstring>

namespace pq
{
namespace
{
// JUCE's FreeType path dereferences a face FreeType refused to open, so data is
// checked to be a complete TrueType/OpenType table directory with the tables
// every font needs before it is handed over.
bool isCompleteSfnt (const void* data, size_t size)
{
    constexpr size_t headerSize = 12;
    constexpr size_t recordSize = 16;
    if (data == nullptr || size < headerSize)
        return false;

    const auto* bytes = static_cast<const char*> (data);
    const auto version = juce::ByteOrder::bigEndianInt (bytes);
    if (version != 0x00010000u && version != juce::ByteOrder::bigEndianInt ("OTTO")
        && version != juce::ByteOrder::bigEndianInt ("true"))
        return false;

    const size_t numTables = juce::ByteOrder::bigEndianShort (bytes + 4);
    if (numTables == 0 || headerSize + numTables * recordSize > size)
        return false;

    int required = 0;
    for (size_t i = 0; i < numTables; ++i)
    {
        const char* record = bytes + headerSize + i * recordSize;
        const size_t offset = juce::ByteOrder::bigEndianInt (record + 8);
        const size_t length = juce::ByteOrder::bigEndianInt (record + 12);
        if (offset > size || length > size - offset)
            return false;
        for (const char* tag : { "cmap", "head", "hhea", "name" })
            if (std::memcmp (record, tag, 4) == 0)
                ++required;
    }
    return required == 4;
}

juce::Typeface::Ptr embeddedFace (const char* resourceName)
{
    int size = 0;
    const auto* data = pq_resources::getNamedResource (resourceName, size);
    return loadTypeface (data, static_cast<size_t> (juce::jmax (0, size)));
}

// Each face is made once and shared for the life of the process.
juce::Typeface::Ptr soraLight() { static const auto face = embeddedFace ("SoraLight_ttf"); return face; }
juce::Typeface::Ptr soraRegular() { static const auto face = embeddedFace ("SoraRegular_ttf"); return face; }
juce::Typeface::Ptr soraMedium() { static const auto face = embeddedFace ("SoraMedium_ttf"); return face; }
juce::Typeface::Ptr soraSemiBold() { static const auto face = embeddedFace ("SoraSemiBold_ttf"); return face; }
} // namespace

juce::Typeface::Ptr loadTypeface (const void* data, size_t size)
{
    if (! isCompleteSfnt (data, size))
        return {};
    // A face without a family name could not be read even so.
    auto face = juce::Typeface::createSystemTypefaceFor (data, size);
    if (face == nullptr || face->getName().isEmpty())
        return {};
    return face;
}

juce::Typeface::Ptr uiTypeface() { static const auto face = embeddedFace ("ArchivoRegular_ttf"); return face; }
juce::Typeface::Ptr uiMediumTypeface() { static const auto face = embeddedFace ("ArchivoMedium_ttf"); return face; }
juce::Typeface::Ptr uiItalicTypeface() { static const auto face = embeddedFace ("ArchivoItalic_ttf"); return face; }
juce::Typeface::Ptr wideTypeface() { static const auto face = embeddedFace ("ArchivoExpandedSemiBold_ttf"); return face; }

juce::Typeface::Ptr monoTypeface (bool medium)
{
    static const auto regular = embeddedFace ("JetBrainsMonoRegular_ttf");
    static const auto mediumFace = embeddedFace ("JetBrainsMonoMedium_ttf");
    return medium ? mediumFace : regular;
}

juce::Font makeFont (juce::Typeface::Ptr face, float height, int styleFlags)
{
    if (face == nullptr)
        return juce::Font (height, styleFlags);
    // Style flags are not applied to an embedded face: JUCE would drop the face
    // and look the family up among the system fonts instead.
    return juce::Font (face).withHeight (height);
}

juce::Font displayFont (float height, int weight)
{
    switch (juce::jlimit (0, 3, weight))
    {
        case 0: return makeFont (soraLight(), height);
        case 1: return makeFont (soraRegular(), height);
        case 2: return makeFont (soraMedium(), height);
        default: return makeFont (soraSemiBold(), height);
    }
}

juce::Font uiFont (float height) { return makeFont (uiTypeface(), height); }
juce::Font wideFont (float height) { return makeFont (wideTypeface(), height, juce::Font::bold); }
juce::Font monoFont (float height, bool medium) { return makeFont (monoTypeface (medium), height); }
juce::Font wordmarkFont (float height) { return displayFont (0.74f * height, 0).withExtraKerningFactor (0.34f); }
juce::Font headingFont (float size) { return displayFont (0.86f * size, 3).withExtraKerningFactor (0.24f); }
} // namespace pq
