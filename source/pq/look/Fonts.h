#pragma once

#include <juce_graphics/juce_graphics.h>

// The maker's four embedded families: Sora (display), Archivo (UI, medium,
// italic, expanded), JetBrains Mono (numbers). Each typeface is made once from
// its embedded data on first use; a face that cannot be made yields fonts on
// JUCE's default sans-serif face at the same height.
namespace pq
{
/** Sora for weight 0 Light, 1 Regular, 2 Medium, 3 SemiBold (clamped). */
juce::Font displayFont (float height, int weight);

juce::Typeface::Ptr uiTypeface();        // Archivo Regular
juce::Typeface::Ptr uiMediumTypeface();  // Archivo Medium
juce::Typeface::Ptr uiItalicTypeface();  // Archivo Italic
juce::Typeface::Ptr monoTypeface (bool medium); // JetBrains Mono Medium or Regular
juce::Typeface::Ptr wideTypeface();      // Archivo Expanded SemiBold

/** Makes a typeface from TrueType data; null when the data is missing or is not
    a font that can be read. */
juce::Typeface::Ptr loadTypeface (const void* data, size_t size);

/** A font on `face` at `height`; with a null face, the default sans-serif font with `styleFlags`. */
juce::Font makeFont (juce::Typeface::Ptr face, float height, int styleFlags = juce::Font::plain);

juce::Font uiFont (float height);
juce::Font wideFont (float height);             // with the bold style flag
juce::Font monoFont (float height, bool medium);

/** Sora Light at 0.74 x height, extra kerning 0.34: the logo's wordmark. */
juce::Font wordmarkFont (float height);

/** Sora SemiBold at 0.86 x size, extra kerning 0.24: headings and section titles. */
juce::Font headingFont (float size);
} // namespace pq
