/*
 * Paints a square icon button, centred in its bounds, from back to front: the round face if it has
 * one, the icon, then the focus ring. Nearly all measures derive from the shorter side, so the
 * drawing scales with the button. The surface beneath, as isOnDark reports it, decides both
 * whether there is a face and which set of icon colours applies.
 */
#include "pq/controls/IconButton.h"

#include "pq/controls/IconPaths.h"
#include "pq/look/Colours.h"
#include "pq/look/Theme.h"

namespace pq
{
namespace
{
// Below this side a face would leave too little room for the icon.
constexpr float kSmallestFaceSide = 20.5f;

void drawFace (juce::Graphics& g, float x0, float y0, float s, bool highlighted, bool down)
{
    // At a side of 24 the face is 22 across, from 1 to 23, and its shadow one pixel lower ends
    // exactly at 24.
    const auto t = s - 2.0f;
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x52));
    g.fillEllipse (x0 + 1.0f, y0 + 2.0f, t, t);

    // Pressed, the face turns into a well: dark at the top, lighter below.
    const auto top = down ? colours::iconWell : colours::raisedHigh;
    const auto bottom = down ? colours::iconFaceHigh : colours::iconFace;
    g.setGradientFill (juce::ColourGradient::vertical (top, y0 + 1.0f, bottom, y0 + 1.0f + t));
    g.fillEllipse (x0 + 1.0f, y0 + 1.0f, t, t);

    g.setColour (highlighted ? colours::lineWarm : colours::line);
    // Inset by a further half pixel so that the outline's outer edge meets the edge of the face.
    g.drawEllipse (x0 + 1.5f, y0 + 1.5f, t - 1.0f, t - 1.0f, 1.0f);
}
} // namespace

IconButton::IconButton (const juce::String& name) : juce::Button (name) {}

bool IconButton::hasFace (const juce::Component& component, float side)
{
    return ! isOnDark (&component) && side > kSmallestFaceSide && readIconPill (component);
}

juce::Colour IconButton::iconColour (bool highlighted) const
{
    // Toggled on and hovered look alike; being disabled overrides both.
    const auto lit = getToggleState() || highlighted;
    if (isOnDark (this))
    {
        if (! isEnabled())
            return colours::textFaint.withAlpha ((juce::uint8) 0x66);
        return lit ? juce::Colours::white : colours::cream;
    }
    if (! isEnabled())
        return colours::textDisabled.withAlpha ((juce::uint8) 0x80);
    return lit ? colours::cream : colours::textSoft;
}

void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto s = (float) juce::jmin (getWidth(), getHeight());
    if (s <= 0.0f)
        return;
    const auto x0 = ((float) getWidth() - s) / 2.0f;
    const auto y0 = ((float) getHeight() - s) / 2.0f;

    // For a side of 40 the icon gets 40 - 2 * 8.8 = 22.4, and on a face 2 less at each edge, so
    // 18.4.
    auto area = juce::Rectangle<float> (x0, y0, s, s).reduced (0.22f * s);
    if (down)
        area = area.translated (0.0f, 0.5f);

    if (hasFace (*this, s))
    {
        drawFace (g, x0, y0, s, highlighted, down);
        area = area.reduced (0.05f * s);
    }

    g.setColour (iconColour (highlighted));
    // The minimum stroke of 1.2 takes over below a side of 16, where the scaled width would become
    // too faint.
    drawIcon (g, icon, area, juce::jmax (0.075f * s, 1.2f));

    if (hasKeyboardFocus (false))
        drawFocusRing (g, { x0, y0, s, s });
}

void IconButton::drawFocusRing (juce::Graphics& g, juce::Rectangle<float> square)
{
    // The knobs' ring: accent at 0.85, as wide as a hairline at this size.
    const auto width = juce::jmax (1.0f, square.getWidth() / 22.0f);
    g.setColour (colours::accent.withAlpha (0.85f));
    // A stroke is centred on its path, so insetting by half the width keeps the ring within the
    // square: 2 wide at a side of 44.
    g.drawEllipse (square.reduced (width / 2.0f), width);
}
} // namespace pq
