/*
 * Paints a knob's texts: its name, its value in a rounded pill, or a compact row that holds one or
 * the other. Both value painters end in one helper that centres number and unit as a single block;
 * the compact row splits its string first, while the pill takes it already split. Font sizes
 * follow the scale `s` but stop at a lower limit, and rows and the pill grow taller than a low
 * `area` so the text still fits.
 */
#include "halden/controls/KnobText.h"

#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"

#include <cmath>

namespace halden
{
namespace
{
float ascentShare (const juce::Font& font)
{
    // A font that reports no ascent and no descent would divide by zero; it gets a share of 0
    // instead.
    const auto total = font.getAscent() + font.getDescent();
    return total > 0.0f ? font.getAscent() / total : 0.0f;
}

/** Vertical shift that puts the unit's baseline on the number's. */
float baselineOffset (const juce::Font& number, const juce::Font& unit)
{
    // Height times share gives each font's ascent. Half the difference is returned: ascents of 9
    // and 8 give 0.5, which moves the unit down.
    return (number.getHeight() * ascentShare (number) - unit.getHeight() * ascentShare (unit)) / 2.0f;
}

bool isPlainNumber (const juce::String& text)
{
    // Checks the characters, not their order. "12.5" passes; "C4", "1e5" and "+3" do not, so
    // rounding leaves such texts as they are.
    return text.isNotEmpty() && text.containsOnly ("-0123456789.");
}

/** Number then unit, the block centred horizontally in `row`. */
void drawNumberAndUnit (juce::Graphics& g, juce::Rectangle<float> row, const NumberAndUnit& text,
                        const juce::Font& numberFont, const juce::Font& unitFont, float gap, juce::Colour numberColour,
                        juce::Colour unitColour)
{
    const auto numberWidth = numberFont.getStringWidthFloat (text.number);
    const auto unitWidth = text.unit.isEmpty() ? 0.0f : unitFont.getStringWidthFloat (text.unit);
    // `gap` counts even without a unit, so callers pass 0 then; otherwise a lone number would sit
    // left of the centre.
    const auto total = numberWidth + gap + unitWidth;
    auto x = row.getCentreX() - total / 2.0f;

    g.setFont (numberFont);
    g.setColour (numberColour);
    // The extra pixel keeps rounding of the measured width from cutting the last character.
    g.drawText (text.number, juce::Rectangle<float> (x, row.getY(), numberWidth + 1.0f, row.getHeight()),
                juce::Justification::centredLeft, false);
    if (text.unit.isEmpty())
        return;

    x += numberWidth + gap;
    g.setFont (unitFont);
    g.setColour (unitColour);
    g.drawText (text.unit,
                juce::Rectangle<float> (x, row.getY() + baselineOffset (numberFont, unitFont), unitWidth + 1.0f,
                                        row.getHeight()),
                juce::Justification::centredLeft, false);
}
} // namespace

NumberAndUnit splitValueText (const juce::String& text, bool atLast, bool wholeNumbers)
{
    const auto space = atLast ? text.lastIndexOfChar (' ') : text.indexOfChar (' ');
    NumberAndUnit parts { text, {} };
    // No space gives -1 and a leading space 0; both keep the whole text as the number. "12 dB FS"
    // splits into "12" and "dB FS" at the first space, into "12 dB" and "FS" at the last.
    if (space > 0)
        parts = { text.substring (0, space), text.substring (space + 1) };
    if (wholeNumbers && isPlainNumber (parts.number))
        parts.number = juce::String ((juce::int64) std::llround (parts.number.getDoubleValue()));
    return parts;
}

void drawValuePill (juce::Graphics& g, juce::Rectangle<float> area, float s, const NumberAndUnit& text,
                    const KnobTextState& state)
{
    using namespace pq::colours;
    // At scale 0.5 the number would be 5.5 high; the limit holds it at 10.
    const auto n = juce::jmax (11.0f * s, 10.0f);
    const auto numberFont = pq::monoFont (n, true);
    const auto unitFont = pq::uiFont (juce::jmax (10.5f * s, 10.0f));
    const auto gap = text.unit.isNotEmpty() ? juce::jmax (2.5f * s, 1.5f) : 0.0f;
    const auto textWidth = numberFont.getStringWidthFloat (text.number) + gap
                           + (text.unit.isEmpty() ? 0.0f : unitFont.getStringWidthFloat (text.unit));

    // At scale 1 the pill is 44 wide while text plus 18 of padding stays within that. Text 30 wide
    // needs 48, so the pill widens to 48, at most the area less 2.
    auto pillWidth = juce::jmin (area.getWidth(), 44.0f * s);
    if (pillWidth <= textWidth + 18.0f * s)
        pillWidth = juce::jmin (area.getWidth() - 2.0f * s, textWidth + 18.0f * s);
    const auto pillHeight = juce::jmax (1.45f * n, area.getHeight());
    const auto pill = juce::Rectangle<float> (pillWidth, pillHeight).withCentre (area.getCentre());
    const auto radius = pillHeight / 2.0f;

    g.setGradientFill (juce::ColourGradient::vertical (state.pressed ? valueEdge : ink, pill.getY(),
                                                       state.pressed ? valueWell : tooltipFill, pill.getBottom()));
    g.fillRoundedRectangle (pill, radius);

    {
        // The inner shadow is a flat strip, so it is clipped to the pill's round ends. The clip
        // must be undone before the highlight below, which lies just outside the pill.
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path shape;
        shape.addRoundedRectangle (pill, radius);
        g.reduceClipRegion (shape);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha ((juce::uint8) 0x72),
                                                           pill.getY(), juce::Colours::transparentBlack,
                                                           pill.getY() + 3.0f * s));
        g.fillRect (pill.withHeight (3.0f * s));
    }

    const auto hl = juce::jmax (0.75f * s, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x14));
    g.drawLine (pill.getX() + radius, pill.getBottom() + hl / 2.0f, pill.getRight() - radius,
                pill.getBottom() + hl / 2.0f, hl);

    g.setColour (state.pressed ? accent : (state.hot ? lineWarm.withAlpha ((juce::uint8) 0xbf) : line));
    // Drawn half a line inwards so the whole stroke stays inside the pill.
    g.drawRoundedRectangle (pill.reduced (hl / 2.0f), radius - hl / 2.0f, hl);

    // The order decides: disabled beats pressed, and pressed beats near zero.
    const auto numberColour = ! state.enabled ? textDisabled
                              : state.pressed ? accentDeep
                              : state.nearZero ? textMuted
                                               : cream;
    drawNumberAndUnit (g, pill, text, numberFont, unitFont, gap, numberColour,
                       state.enabled ? textMuted : textDisabled);
}

void drawCompactText (juce::Graphics& g, juce::Rectangle<float> area, float s, const juce::String& text,
                      bool wholeNumbers, const KnobTextState& state)
{
    using namespace pq::colours;
    const auto m = juce::jmax (11.0f * s, 10.3f);
    const auto row = area.withSizeKeepingCentre (area.getWidth(), juce::jmax (1.2f * m, area.getHeight()));

    if (state.showValue)
    {
        const auto parts = splitValueText (text, true, wholeNumbers);
        // Near zero beats pressed here, the reverse of the pill's order.
        const auto numberColour = state.nearZero ? textMuted : state.pressed ? accentDeep : textWarm;
        drawNumberAndUnit (g, row, parts, pq::monoFont (m, true), pq::uiFont (juce::jmax (11.0f * s, 10.0f)),
                           parts.unit.isNotEmpty() ? juce::jmax (2.0f * s, 1.5f) : 0.0f, numberColour, textMuted);
        return;
    }

    g.setFont (pq::uiFont (m));
    g.setColour (state.enabled ? textSoft.withMultipliedAlpha (0.8f) : textDisabled);
    g.drawText (text, row, juce::Justification::centred, false);
}

void drawKnobName (juce::Graphics& g, juce::Rectangle<float> area, float s, const juce::String& name, bool enabled)
{
    const auto f = juce::jmax (12.0f * s, 10.3f);
    g.setFont (pq::uiFont (f));
    g.setColour (enabled ? pq::colours::textSoft : pq::colours::textDisabled);
    // The row keeps the area's centre as it grows, so a low area spills equally above and below.
    g.drawText (name, area.withSizeKeepingCentre (area.getWidth(), juce::jmax (1.2f * f, area.getHeight())),
                juce::Justification::centred, false);
}
} // namespace halden
