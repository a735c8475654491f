/*
 * Works out where the header bars, content and help bar go, and how large an editor may be. The
 * generic header works in live pixels and truncates, while the layout header works in natural
 * units and rounds once, when it scales to pixels. The reserve functions feed presetSpan, and
 * layoutBars turns its result into rectangles. The functions keep no state, so the same input
 * gives the same geometry.
 */
#include "halden/editor/HeaderGeometry.h"

#include <algorithm>
#include <cmath>

namespace halden::header
{
namespace
{
int trunc (float v) noexcept { return (int) v; }
int round (float v) noexcept { return juce::roundToInt (v); }
} // namespace

float scaleFor (int width, int naturalWidth) noexcept
{
    return naturalWidth >= 1 ? (float) width / (float) naturalWidth : 1.0f;
}

// Both bars are cut to whole pixels separately and the height stops at 0, so a window shorter than
// its bars gets an empty area instead of a negative one. At scale 1 a height of 346 leaves 346 -
// 36 - 26 = 284.
juce::Rectangle<int> contentArea (int width, int height, float scale) noexcept
{
    const int top = trunc ((float) kBandHeight * scale);
    const int below = std::max (0, height - top);
    return { 0, top, width, std::max (0, below - trunc ((float) kHelpBarHeight * scale)) };
}

int darkTop (float scale) noexcept { return round ((float) kBandHeight * scale); }

float genericLogoSize (int bandHeight, float scale) noexcept
{
    const float fromBand = 0.3f * (float) bandHeight;
    return fromBand < 8.0f ? 8.0f : std::min (11.0f * scale, fromBand);
}

// Shares out the width from the outside in: logo at the right, title at the left, then random,
// advanced and last the preset bar, which gets what remains. Each width is capped by the space
// left, so a narrow window shrinks bars to 0 and never below.
Bars genericBars (int width, int height, float scale, float logoWidth, float titleWidth, bool advancedVisible) noexcept
{
    const float s = scale;
    const int hh = std::min (height, trunc ((float) kBandHeight * s));
    const int pad = trunc (7.0f * s);
    const int bh = std::max (0, hh - 2 * pad);

    const int t = std::max (0, width - std::min (width, trunc (30.0f * s + logoWidth)));
    const int tw = std::min (t, trunc (titleWidth + 40.0f * s));

    Bars bars;
    const int rw = std::min (t - tw, trunc (230.0f * s));
    bars.random = { t - rw, pad, rw, bh };

    int b = t - tw - rw;
    const int g = trunc (12.0f * s);
    if (advancedVisible)
    {
        // With width 900, scale 1, logo 70 and title 80, 450 pixels are left here. A gap of 12 and
        // this bar's 84 leave 354, so it starts at 120 + 354 = 474 and ends 12 before the random
        // bar at 570. The preset bar then gets 300 of the last 342 and starts at 141.
        const int aw = std::min (b - std::min (b, g), trunc (84.0f * s));
        b -= std::min (b, g) + aw;
        bars.advanced = { tw + b, pad, aw, bh };
        b -= std::min (b, g);
    }
    else
    {
        b -= std::min (b, g);
    }

    const int pw = std::min (b, trunc (300.0f * s));
    bars.preset = { tw + (b - pw) / 2, pad, pw, bh };
    return bars;
}

float titleReserve (float naturalWidth, const LayoutText& text) noexcept
{
    float r = text.title + 14.0f;
    if (naturalWidth >= kSubtitleMinWidth)
        r += text.subtitle + 14.0f;
    return r + 20.0f;
}

float logoReserve (float naturalWidth, const LayoutText& text) noexcept
{
    return naturalWidth >= kWordmarkMinWidth ? text.wordmark + 24.0f : 56.2f;
}

juce::Point<float> presetSpan (float naturalWidth, const LayoutText& text) noexcept
{
    const float f = naturalWidth;
    const float r = titleReserve (f, text);
    // The right limit for the preset bar, 8 units short of where layoutBars starts the random bar
    // (248 wide, next to the logo reserve). The two numbers must change together.
    const float m = f - logoReserve (f, text) - 256.0f;
    const float pw = std::min (m - r - 8.0f, 244.0f);
    const float centred = f / 2.0f - pw / 2.0f;
    // The title wins over centring, and centring gives way to the random bar. With f = 900, r =
    // 248 and m = 520, the width is 244 and the centred edge 328, but m - pw = 276 is the edge
    // used.
    return { r > centred ? r : std::min (m - pw, centred), pw };
}

Bars layoutBars (int width, float scale, const LayoutText& text) noexcept
{
    const float s = scale;
    const float f = (float) width / s;
    const auto span = presetSpan (f, text);
    const float l = logoReserve (f, text);

    Bars bars;
    bars.preset = { round (span.x * s), round (7.0f * s), round (span.y * s), round (22.0f * s) };
    bars.random = { round ((f - l - 248.0f) * s), round (7.0f * s), round (248.0f * s), round (22.0f * s) };
    return bars;
}

juce::Rectangle<int> helpBarBounds (int width, int height, float scale, bool rounded) noexcept
{
    const float h = std::min ((float) height, (float) kHelpBarHeight * scale);
    const int hb = rounded ? round (h) : trunc (h);
    return { 0, height - hb, width, hb };
}

Limits resizeLimits (int naturalWidth, int naturalHeight, bool rounded) noexcept
{
    // The two modes can differ by a pixel: 0.6 of 346 is 207.6, which gives 208 rounded and 207
    // truncated.
    const auto whole = [rounded] (float v) { return rounded ? round (v) : trunc (v); };
    return { whole (0.6f * (float) naturalWidth), whole (0.6f * (float) naturalHeight),
             whole (2.5f * (float) naturalWidth), whole (2.5f * (float) naturalHeight) };
}

juce::Rectangle<int> fitAtRatio (juce::Rectangle<int> available, int naturalWidth, int naturalHeight, Limits limits) noexcept
{
    if (naturalWidth < 1 || naturalHeight < 1)
        return available;

    // Going through double keeps the product from overflowing int.
    const auto heightFor = [&] (int w) { return (int) std::lround ((double) w * naturalHeight / naturalWidth); };
    const auto widthFor = [&] (int h) { return (int) std::lround ((double) h * naturalWidth / naturalHeight); };

    // Full width or full height, whichever fits; a size that is already at
    // the ratio (to the pixel) comes back unchanged.
    int w = available.getWidth();
    if (heightFor (w) > available.getHeight())
        w = widthFor (available.getHeight());
    // Only the width is held to the limits; the height follows from it, which keeps the ratio. The
    // inner max keeps the range valid when the maximum is below the minimum.
    w = juce::jlimit (limits.minWidth, std::max (limits.minWidth, limits.maxWidth), w);
    // For a natural 900 x 346 in 1000 x 300, full width would need a height of 384, so the width
    // becomes 780 and the height 300, with 110 pixels free on each side.
    const int h = heightFor (w);
    return { available.getX() + (available.getWidth() - w) / 2, available.getY() + (available.getHeight() - h) / 2, w, h };
}
} // namespace halden::header
