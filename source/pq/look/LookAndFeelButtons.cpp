#include "pq/look/LookAndFeel.h"

#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"
#include "pq/look/PropertyKeys.h"
#include "pq/look/Theme.h"
#include "pq/text/DisplayCase.h"

namespace pq
{
namespace
{
// The copper face of a toggled button: lighter than the accent at the top,
// deeper at the bottom, with a bright lip along its top edge.
const juce::Colour toggledTop { 0xffe5b484 };
const juce::Colour toggledTopOver { 0xffefc497 };
const juce::Colour toggledBottom { 0xff96552d };
const juce::Colour toggledLip { 0xfff3c08e };
// Text on the bright copper face: a near-black with the accent's warmth.
const juce::Colour toggledText { 0xff1c130c };

constexpr float disabledButtonAlpha = 0.45f;

struct ButtonShape
{
    float radius;
    bool topLeft, topRight, bottomLeft, bottomRight;

    juce::Path around (juce::Rectangle<float> r) const
    {
        juce::Path p;
        p.addRoundedRectangle (r.getX(), r.getY(), juce::jmax (0.0f, r.getWidth()), juce::jmax (0.0f, r.getHeight()),
                               radius, radius, topLeft, topRight, bottomLeft, bottomRight);
        return p;
    }
};

bool isConnected (const juce::Button& b)
{
    return b.isConnectedOnLeft() || b.isConnectedOnRight() || b.isConnectedOnTop() || b.isConnectedOnBottom();
}

ButtonShape shapeOf (const juce::Button& b)
{
    const auto h = (float) b.getHeight();
    const auto connected = isConnected (b);
    const auto l = b.isConnectedOnLeft(), r = b.isConnectedOnRight(), t = b.isConnectedOnTop(),
               bo = b.isConnectedOnBottom();
    return { connected ? juce::jmin (0.3f * h, 6.0f) : 0.5f * h, ! (l || t), ! (r || t), ! (l || bo), ! (r || bo) };
}

void fadeDown (juce::Graphics& g, juce::Colour top, float y0, float y1, const juce::Path& area)
{
    if (y1 <= y0)
        return;
    g.setGradientFill (juce::ColourGradient::vertical (top, y0, top.withAlpha (0.0f), y1));
    g.fillPath (area);
}

float perceivedBrightness (juce::Colour c)
{
    const auto r = c.getFloatRed(), gr = c.getFloatGreen(), b = c.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * b * b);
}
} // namespace

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                        bool over, bool down)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto toggled = button.getToggleState();
    const auto lit = (bool) button.getProperties()[keys::lit];
    const auto connected = isConnected (button);
    const auto onDark = isOnDark (&button);
    const auto e = button.isEnabled() ? 1.0f : disabledButtonAlpha;
    const auto shape = shapeOf (button);
    const auto l = w - 1.0f;
    const auto m = connected ? h - 1.0f : h - 2.0f;
    const auto face = juce::Rectangle<float> (0.5f, 0.5f, l, m);
    const auto edge = juce::Rectangle<float> (1.0f, 1.0f, l - 1.0f, m - 1.0f);
    const auto faded = [e] (juce::Colour c) { return c.withMultipliedAlpha (e); };

    const auto stroke = [&] (juce::Rectangle<float> r, juce::Colour c, float width) {
        g.setColour (c);
        g.strokePath (shape.around (r), juce::PathStrokeType (width));
    };

    // A caller's own colour: flat face, darker when pressed, dark outline.
    const auto drawCustom = [&] (juce::Colour base, bool litTint) {
        if (litTint)
            base = base.interpolatedWith (colours::accent, 0.25f);
        if (down)
            base = base.darker (0.12f);
        else if (over)
            base = base.brighter (0.08f);
        g.setColour (faded (base));
        g.fillPath (shape.around (face));
        stroke (edge, juce::Colours::black.withAlpha (0.576f * e), 1.0f);
    };

    // Pressed and toggled faces: a lip, a two-tone gradient, a gloss or an inner shadow.
    const auto drawTwoTone = [&] (juce::Colour top, juce::Colour bottom) {
        if (! connected)
        {
            g.setColour (juce::Colours::white.withAlpha (0.07f * e));
            g.fillPath (shape.around (face.translated (0.0f, 1.0f)));
        }
        const auto facePath = shape.around (face);
        g.setGradientFill (juce::ColourGradient::vertical (faded (top), 0.5f, faded (bottom), m + 0.5f));
        g.fillPath (facePath);
        {
            const juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (facePath);
            if (toggled)
            {
                fadeDown (g, juce::Colours::white.withAlpha (0.22f * e), 0.5f, 0.5f * m + 0.5f, facePath);
                g.setColour (toggledLip.withAlpha (0.8f * e));
                g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, l, 1.0f));
            }
            else
            {
                fadeDown (g, juce::Colours::black.withAlpha (0.22f * e), 0.5f, 4.5f, facePath);
            }
        }
        stroke (edge, (toggled ? colours::accentDeep.darker (0.25f) : colours::lineWarm).withMultipliedAlpha (0.8f * e),
                1.0f);
    };

    const auto drawRaised = [&] {
        g.setColour (juce::Colours::black.withAlpha (0.22f * e));
        g.fillPath (shape.around ({ 1.1f, 2.3f, l, m }));
        g.setColour (juce::Colours::black.withAlpha (0.38f * e));
        g.fillPath (shape.around ({ 0.8f, 1.4f, l, m }));

        auto top = colours::raisedHigh, bottom = colours::raisedLow;
        if (lit)
        {
            top = top.interpolatedWith (colours::accentLight, 0.3f);
            bottom = bottom.interpolatedWith (colours::accent, 0.3f);
        }
        if (over)
        {
            top = top.brighter (0.03f);
            bottom = bottom.brighter (0.03f);
        }
        const auto facePath = shape.around (face);
        g.setGradientFill (juce::ColourGradient::vertical (faded (top), 0.5f, faded (bottom), m + 0.5f));
        g.fillPath (facePath);
        stroke (edge, faded (over ? colours::lineWarm.withAlpha ((juce::uint8) 0xb2) : colours::lineStrong), 1.0f);

        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (shape.around ({ 1.5f, 1.5f, l - 2.0f, m - 2.0f }));
        fadeDown (g, juce::Colours::white.withAlpha (0.1f * e), 0.5f, 0.45f * m + 0.5f, facePath);
    };

    const auto drawSegment = [&] {
        auto fill = colours::well;
        if (lit)
            fill = fill.interpolatedWith (colours::accent, 0.25f);
        if (over)
            fill = fill.brighter (0.04f);
        g.setColour (faded (fill));
        g.fillPath (shape.around ({ 0.0f, 0.0f, w, h }));
        stroke ({ 0.5f, 0.5f, w - 1.0f, h - 1.0f }, faded (colours::line), 1.0f);

        const juce::Graphics::ScopedSaveState saved (g);
        const auto inner = shape.around ({ 1.0f, 1.0f, w - 2.0f, h - 2.0f });
        g.reduceClipRegion (inner);
        fadeDown (g, juce::Colours::black.withAlpha (0.34f * e), 0.0f, juce::jmin (0.3f * h, 5.0f), inner);
    };

    if (onDark)
    {
        auto fill = toggled ? colours::accent : colours::raised;
        if (down)
            fill = fill.darker (0.15f);
        else if (over)
            fill = fill.brighter (0.12f);
        g.setColour (faded (fill));
        g.fillPath (shape.around (face));
        stroke (edge, juce::Colours::white.withAlpha (0.08f * e), 1.0f);
    }
    else if (button.isColourSpecified (juce::TextButton::buttonOnColourId) && (toggled || lit))
    {
        const auto onColour = button.findColour (juce::TextButton::buttonOnColourId);
        drawCustom (toggled ? onColour : onColour.withAlpha ((juce::uint8) 0x73), false);
    }
    else if (button.isColourSpecified (juce::TextButton::buttonColourId) && ! toggled)
    {
        drawCustom (backgroundColour, lit);
    }
    else if (! toggled && down && ! connected)
    {
        drawTwoTone (colours::pressedTop, colours::raisedLow);
    }
    else if (! toggled && ! connected)
    {
        drawRaised();
    }
    else if (! toggled)
    {
        drawSegment();
    }
    else if (! button.isEnabled())
    {
        const auto area = connected ? juce::Rectangle<float> (0.0f, 0.0f, w, h) : face;
        g.setColour (faded (colours::well.interpolatedWith (colours::accent, 0.1f)));
        g.fillPath (shape.around (area));
        stroke (area.reduced (0.75f), colours::accent.withAlpha ((juce::uint8) 0x73), 1.0f);
    }
    else
    {
        drawTwoTone (over ? toggledTopOver : toggledTop, toggledBottom);
    }

    if (button.hasKeyboardFocus (false))
        stroke ({ 0.5f, 0.5f, w - 1.0f, h - 1.0f }, colours::accent, 1.2f);
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    const auto toggled = button.getToggleState();
    const auto active = toggled || (bool) button.getProperties()[keys::lit];
    const auto onDark = isOnDark (&button);
    const auto enabled = button.isEnabled();

    auto colour = colours::cream;
    if (toggled && button.isColourSpecified (juce::TextButton::textColourOnId))
        colour = button.findColour (juce::TextButton::textColourOnId);
    else if (! toggled && button.isColourSpecified (juce::TextButton::textColourOffId))
        colour = button.findColour (juce::TextButton::textColourOffId);
    else if (active && button.isColourSpecified (juce::TextButton::buttonOnColourId))
        colour = perceivedBrightness (button.findColour (juce::TextButton::buttonOnColourId)) > 0.55f ? colours::shade
                                                                                                      : colours::cream;
    else if (! onDark && toggled)
        colour = toggledText;

    if (toggled && ! enabled && ! onDark)
        colour = colours::textMuted;
    if (! enabled && ! (toggled && ! onDark))
        colour = colour.withMultipliedAlpha (0.5f);

    g.setColour (colour);

    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto text = button.getButtonText();

    if (text == "<" || text == ">")
    {
        const auto s = 0.16f * juce::jmin (w, h);
        const auto cx = 0.5f * w, cy = 0.5f * h + (down ? 1.0f : 0.0f);
        const auto d = text == "<" ? -1.0f : 1.0f;
        juce::Path chevron;
        chevron.startNewSubPath (cx - 0.5f * s * d, cy - s);
        chevron.lineTo (cx + 0.5f * s * d, cy);
        chevron.lineTo (cx - 0.5f * s * d, cy + s);
        g.strokePath (chevron, juce::PathStrokeType (juce::jmax (0.32f * s, 1.4f), juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
        return;
    }

    g.setFont (getTextButtonFont (button, button.getHeight()));

    const auto ih = button.getHeight(), iw = button.getWidth();
    const auto compact = (bool) button.getProperties()[keys::compactChoice];
    const auto padding = compact ? juce::jmax (1, juce::roundToInt (ih / 12.0f)) : juce::jmin (ih / 2, 8);
    auto textHeight = ih < 3 ? 0 : ih - 2;
    if (! isConnected (button) && ! onDark)
        textHeight = ih < 4 ? 0 : textHeight - 1;

    g.drawFittedText (toDisplayCase (text), { padding, 1 + (down ? 1 : 0), juce::jmax (0, iw - 2 * padding), textHeight },
                      juce::Justification::centred, 1, compact ? 1.0f : 0.8f);
}

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool over, bool)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto e = button.isEnabled() ? 1.0f : disabledButtonAlpha;
    const auto on = button.getToggleState();
    const auto hasText = button.getButtonText().isNotEmpty();

    const auto th = juce::jlimit (8.0f, 16.0f, juce::jmin (0.62f * h, 14.0f));
    const auto tw = juce::jmax (0.0f, juce::jmin (w - 2.0f, 1.8f * th));
    const auto track = juce::Rectangle<float> (hasText ? 2.0f : 0.5f * (w - tw), 0.5f * h - 0.5f * th, tw, th);
    const auto radius = 0.5f * th;
    const auto tick = button.findColour (juce::ToggleButton::tickColourId);

    g.setColour ((on ? tick : colours::raisedHigh).withMultipliedAlpha (e));
    g.fillRoundedRectangle (track, radius);

    g.setColour ((on ? tick.darker (0.35f) : (over ? colours::lineWarm : colours::switchEdge)).withMultipliedAlpha (e));
    g.drawRoundedRectangle (track.reduced (0.5f), radius, 1.0f);

    const auto k = th - 3.0f;
    const auto thumbCentre = juce::Point<float> (on ? track.getRight() - radius : track.getX() + radius,
                                                 track.getCentreY());
    const auto thumb = juce::Rectangle<float> (k, k).withCentre (thumbCentre);
    g.setColour (juce::Colours::black.withAlpha (0.8f * e));
    g.fillEllipse (thumb.translated (0.0f, 0.8f));
    g.setGradientFill (juce::ColourGradient::vertical (colours::discHigh.withMultipliedAlpha (e), thumb.getY(),
                                                       colours::shade.withMultipliedAlpha (e), thumb.getBottom()));
    g.fillEllipse (thumb);

    if (button.hasKeyboardFocus (false))
    {
        g.setColour (colours::accent);
        g.drawRoundedRectangle (track.expanded (2.0f), radius + 2.0f, 1.0f);
    }

    if (hasText)
    {
        const auto size = juce::jlimit (9.0f, 30.0f, juce::jmin (0.62f * h, 12.5f * juce::jmax (h / 22.0f, 1.0f)));
        g.setColour (button.findColour (juce::ToggleButton::textColourId).withMultipliedAlpha (e));
        g.setFont (uiFont (size));
        const auto textX = juce::roundToInt (tw + 9.0f);
        g.drawFittedText (button.getButtonText(), { textX, 0, juce::jmax (0, button.getWidth() - textX), button.getHeight() },
                          juce::Justification::centredLeft, 1, 0.8f);
    }
}

void LookAndFeel::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    const auto textWidth = juce::roundToInt (uiFont (12.5f).getStringWidthFloat (button.getButtonText()));
    button.setSize (textWidth + 36, button.getHeight());
}
} // namespace pq
