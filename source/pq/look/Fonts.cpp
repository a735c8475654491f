#include "pq/look/Fonts.h"

namespace pq
{
namespace
{
// Until the faces are embedded every getter falls back to the default face.
juce::Typeface::Ptr noFace() { return {}; }
} // namespace

juce::Typeface::Ptr uiTypeface() { return noFace(); }
juce::Typeface::Ptr uiMediumTypeface() { return noFace(); }
juce::Typeface::Ptr uiItalicTypeface() { return noFace(); }
juce::Typeface::Ptr monoTypeface (bool) { return noFace(); }
juce::Typeface::Ptr wideTypeface() { return noFace(); }

juce::Font makeFont (juce::Typeface::Ptr face, float height, int styleFlags)
{
    if (face == nullptr)
        return juce::Font (height, styleFlags);
    return juce::Font (face).withHeight (height);
}

juce::Font displayFont (float height, int) { return makeFont (noFace(), height); }
juce::Font uiFont (float height) { return makeFont (uiTypeface(), height); }
juce::Font wideFont (float height) { return makeFont (wideTypeface(), height, juce::Font::bold); }
juce::Font monoFont (float height, bool medium) { return makeFont (monoTypeface (medium), height); }
juce::Font wordmarkFont (float height) { return displayFont (0.74f * height, 0).withExtraKerningFactor (0.34f); }
juce::Font headingFont (float size) { return displayFont (0.86f * size, 3).withExtraKerningFactor (0.24f); }
} // namespace pq
