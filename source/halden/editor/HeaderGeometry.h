#pragma once

#include <juce_graphics/juce_graphics.h>

namespace halden::header
{
// Natural lengths shared by every editor of the framework.
constexpr int kBandHeight = 36;
constexpr int kHelpBarHeight = 26;
// Natural widths below which the header drops the subtitle, and the wordmark
// gives way to the compact logo mark.
constexpr float kSubtitleMinWidth = 900.0f;
constexpr float kWordmarkMinWidth = 680.0f;

constexpr const char* kTitle = "Umberine";
constexpr const char* kSubtitle = "Lo-fi tape machine";
// The generic header reserves room for the family name rather than the title.
constexpr const char* kGenericTitle = "Spoolwane";

/** Live pixels per natural pixel: width / naturalWidth, 1 for a natural width below 1. */
float scaleFor (int width, int naturalWidth) noexcept;

/** Between the header band and the help bar. */
juce::Rectangle<int> contentArea (int width, int height, float scale) noexcept;

/** Height in pixels of the dark band at the top ("pqDarkTop"). */
int darkTop (float scale) noexcept;

struct Bars
{
    juce::Rectangle<int> preset, random, advanced;
};

/** Logo size the generic header reserves for, from the band height `hh`. */
float genericLogoSize (int bandHeight, float scale) noexcept;

/** The generic header. `logoWidth` is the wordmark's width at genericLogoSize,
    `titleWidth` the generic title's width in its font at this scale. */
Bars genericBars (int width, int height, float scale, float logoWidth, float titleWidth, bool advancedVisible) noexcept;

/** Widths measured in natural units for the layout header. */
struct LayoutText
{
    float title = 0.0f;    // the title in its font and kerning
    float subtitle = 0.0f; // the subtitle, likewise
    float wordmark = 0.0f; // the logo with its wordmark at 12.5
};

/** Room kept for title (and subtitle when the editor is wide enough). */
float titleReserve (float naturalWidth, const LayoutText& text) noexcept;
/** Room kept for the maker's logo at the right. */
float logoReserve (float naturalWidth, const LayoutText& text) noexcept;
/** The preset bar's left edge and width, in natural units. */
juce::Point<float> presetSpan (float naturalWidth, const LayoutText& text) noexcept;

/** The layout header at `scale` for an editor `width` live pixels wide. */
Bars layoutBars (int width, float scale, const LayoutText& text) noexcept;

/** The help bar along the bottom; `rounded` in layout mode, truncated otherwise. */
juce::Rectangle<int> helpBarBounds (int width, int height, float scale, bool rounded) noexcept;

struct Limits
{
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
};

/** 60 % to 250 % of the natural size, rounded (layout editors) or truncated (generic). */
Limits resizeLimits (int naturalWidth, int naturalHeight, bool rounded) noexcept;

/** The largest size at the natural aspect ratio inside `available`, within
    `limits`, centred in it (it spills over evenly where `available` is below
    the smallest size). */
juce::Rectangle<int> fitAtRatio (juce::Rectangle<int> available, int naturalWidth, int naturalHeight, Limits limits) noexcept;
} // namespace halden::header
