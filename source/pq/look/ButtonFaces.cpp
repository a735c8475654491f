/*
 * Paints button backgrounds from a snapshot. `stateOf` reads the button into a State, `chooseFace`
 * picks a face from that and the colours its owner set, and `paint` hands both to the painter for
 * that face. The painters see only the State, whose shape rounds whatever rectangle they pass, so
 * fills, outlines and clips share the same corners. The disabled look is an alpha that each
 * painter works into its colours.
 */
#include "pq/look/ButtonFaces.h"

#include "pq/look/Colours.h"
#include "pq/look/PropertyKeys.h"
#include "pq/look/Theme.h"

namespace pq::button_face
{
namespace
{
// The copper face of a toggled button: lighter than the accent at the top,
// deeper at the bottom, with a bright lip along its top edge.
const juce::Colour toggledTop { 0xffe5b484 };
const juce::Colour toggledTopOver { 0xffefc497 };
const juce::Colour toggledBottom { 0xff96552d };
const juce::Colour toggledLip { 0xfff3c08e };

Shape shapeOf (const juce::Button& b)
{
    // A corner is rounded only when neither side meeting there is connected. At 24 high, a
    // connected button gets radius min (7.2, 6) = 6, a free-standing one 12, which makes it a
    // pill.
    const auto h = (float) b.getHeight();
    const auto connected = isConnected (b);
    const auto l = b.isConnectedOnLeft(), r = b.isConnectedOnRight(), t = b.isConnectedOnTop(),
               bo = b.isConnectedOnBottom();
    return { connected ? juce::jmin (0.3f * h, 6.0f) : 0.5f * h, ! (l || t), ! (r || t), ! (l || bo), ! (r || bo) };
}

// Past y1 the gradient stays transparent, so filling the whole of `area` tints only the part above
// y1.
void fadeDown (juce::Graphics& g, juce::Colour top, float y0, float y1, const juce::Path& area)
{
    if (y1 <= y0)
        return;
    g.setGradientFill (juce::ColourGradient::vertical (top, y0, top.withAlpha (0.0f), y1));
    g.fillPath (area);
}

// The colour is used as given; any disabled fade must already be in it.
void stroke (juce::Graphics& g, const State& s, juce::Rectangle<float> r, juce::Colour c, float width)
{
    g.setColour (c);
    g.strokePath (s.shape.around (r), juce::PathStrokeType (width));
}

// Both flat faces: one fill, one outline.
void flat (juce::Graphics& g, const State& s, juce::Colour fill, juce::Colour outline)
{
    g.setColour (s.faded (fill));
    g.fillPath (s.shape.around (s.face()));
    // edge() lies half a pixel inside face(), so a 1 pixel stroke stays within the fill: for
    // faceWidth 99 the face spans 0.5 to 99.5 and the stroke is centred on 1 and 99.
    stroke (g, s, s.edge(), outline, 1.0f);
}

void paintOnDark (juce::Graphics& g, const State& s)
{
    auto fill = s.toggled ? colours::accent : colours::raised;
    // Down is tested before over, so a button held under the pointer darkens instead of
    // brightening.
    if (s.down)
        fill = fill.darker (0.15f);
    else if (s.over)
        fill = fill.brighter (0.12f);
    flat (g, s, fill, juce::Colours::white.withAlpha (0.08f * s.alpha));
}

// An owner's own colour: flat face, darker when pressed, dark outline.
void paintCustom (juce::Graphics& g, const State& s, juce::Colour base, bool litTint)
{
    // Reached only through Face::custom. A lit button whose owner set an "on" colour becomes
    // customOn instead, which shows that colour and needs no tint.
    if (litTint)
        base = base.interpolatedWith (colours::accent, 0.25f);
    if (s.down)
        base = base.darker (0.12f);
    else if (s.over)
        base = base.brighter (0.08f);
    flat (g, s, base, juce::Colours::black.withAlpha (0.576f * s.alpha));
}

// Pressed and toggled faces: a lip, a two-tone gradient, a gloss or an inner shadow.
void paintTwoTone (juce::Graphics& g, const State& s, juce::Colour top, juce::Colour bottom)
{
    const auto e = s.alpha, m = s.faceHeight;
    // A faint copy one pixel lower, mostly covered by the face painted next, leaves a light rim
    // under the bottom edge. Connected buttons have no spare row for it.
    if (! s.connected)
    {
        g.setColour (juce::Colours::white.withAlpha (0.07f * e));
        g.fillPath (s.shape.around (s.face().translated (0.0f, 1.0f)));
    }
    const auto facePath = s.shape.around (s.face());
    g.setGradientFill (juce::ColourGradient::vertical (s.faded (top), 0.5f, s.faded (bottom), m + 0.5f));
    g.fillPath (facePath);
    {
        // The clip keeps the square-ended lip inside the rounded corners, and its scope ends
        // before the outline is drawn.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (facePath);
        // Tells the two users of this painter apart: Face::toggled is chosen only for toggled
        // buttons, Face::pressed only for untoggled ones.
        if (s.toggled)
        {
            fadeDown (g, juce::Colours::white.withAlpha (0.22f * e), 0.5f, 0.5f * m + 0.5f, facePath);
            g.setColour (toggledLip.withAlpha (0.8f * e));
            g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, s.faceWidth, 1.0f));
        }
        else
        {
            fadeDown (g, juce::Colours::black.withAlpha (0.22f * e), 0.5f, 4.5f, facePath);
        }
    }
    stroke (g, s, s.edge(), (s.toggled ? colours::accentDeep.darker (0.25f) : colours::lineWarm).withMultipliedAlpha (0.8f * e),
            1.0f);
}

void paintRaised (juce::Graphics& g, const State& s)
{
    const auto e = s.alpha, l = s.faceWidth, m = s.faceHeight;
    // Two offset copies make a soft shadow, the farther one fainter. In a button 30 high the face
    // is 28 high and ends at 28.5, the nearer copy at 29.4 and the farther at 30.3.
    g.setColour (juce::Colours::black.withAlpha (0.22f * e));
    g.fillPath (s.shape.around ({ 1.1f, 2.3f, l, m }));
    g.setColour (juce::Colours::black.withAlpha (0.38f * e));
    g.fillPath (s.shape.around ({ 0.8f, 1.4f, l, m }));

    auto top = colours::raisedHigh, bottom = colours::raisedLow;
    // The tints add up: a lit button under the pointer is mixed with copper first, then
    // brightened.
    if (s.lit)
    {
        top = top.interpolatedWith (colours::accentLight, 0.3f);
        bottom = bottom.interpolatedWith (colours::accent, 0.3f);
    }
    if (s.over)
    {
        top = top.brighter (0.03f);
        bottom = bottom.brighter (0.03f);
    }
    const auto facePath = s.shape.around (s.face());
    g.setGradientFill (juce::ColourGradient::vertical (s.faded (top), 0.5f, s.faded (bottom), m + 0.5f));
    g.fillPath (facePath);
    stroke (g, s, s.edge(), s.faded (s.over ? colours::lineWarm.withAlpha ((juce::uint8) 0xb2) : colours::lineStrong), 1.0f);

    const juce::Graphics::ScopedSaveState saved (g);
    // Inset to the inner side of the outline, which covers 0.5 to 1.5, so the gloss does not wash
    // over it.
    g.reduceClipRegion (s.shape.around ({ 1.5f, 1.5f, l - 2.0f, m - 2.0f }));
    fadeDown (g, juce::Colours::white.withAlpha (0.1f * e), 0.5f, 0.45f * m + 0.5f, facePath);
}

void paintSegment (juce::Graphics& g, const State& s)
{
    // Uses the full size instead of face(), so neighbours in a group meet without a gap.
    const auto w = s.width, h = s.height;
    auto fill = colours::well;
    if (s.lit)
        fill = fill.interpolatedWith (colours::accent, 0.25f);
    if (s.over)
        fill = fill.brighter (0.04f);
    g.setColour (s.faded (fill));
    g.fillPath (s.shape.around ({ 0.0f, 0.0f, w, h }));
    stroke (g, s, { 0.5f, 0.5f, w - 1.0f, h - 1.0f }, s.faded (colours::line), 1.0f);

    const juce::Graphics::ScopedSaveState saved (g);
    const auto inner = s.shape.around ({ 1.0f, 1.0f, w - 2.0f, h - 2.0f });
    g.reduceClipRegion (inner);
    // The inner shadow is at most 5 pixels deep: 5 at 24 high, 3.6 at 12 high.
    fadeDown (g, juce::Colours::black.withAlpha (0.34f * s.alpha), 0.0f, juce::jmin (0.3f * h, 5.0f), inner);
}

void paintToggledDisabled (juce::Graphics& g, const State& s)
{
    // Follows the area of the untoggled faces: the full size within a group, the inset face when
    // free-standing.
    const auto area = s.connected ? juce::Rectangle<float> (0.0f, 0.0f, s.width, s.height) : s.face();
    g.setColour (s.faded (colours::well.interpolatedWith (colours::accent, 0.1f)));
    g.fillPath (s.shape.around (area));
    // 0x73 is 115 of 255, about 0.45, so this outline carries the disabled fade without going
    // through faded().
    stroke (g, s, area.reduced (0.75f), colours::accent.withAlpha ((juce::uint8) 0x73), 1.0f);
}
} // namespace

bool isConnected (const juce::Button& b)
{
    return b.isConnectedOnLeft() || b.isConnectedOnRight() || b.isConnectedOnTop() || b.isConnectedOnBottom();
}

juce::Path Shape::around (juce::Rectangle<float> r) const
{
    // Insets can turn negative on tiny buttons, for example l - 2 in `paintRaised` below 3 pixels
    // wide; clamping gives an empty shape.
    juce::Path p;
    p.addRoundedRectangle (r.getX(), r.getY(), juce::jmax (0.0f, r.getWidth()), juce::jmax (0.0f, r.getHeight()), radius,
                           radius, topLeft, topRight, bottomLeft, bottomRight);
    return p;
}

State stateOf (const juce::Button& button, bool over, bool down)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto connected = isConnected (button);
    // Initialised by position, so the order must match State's fields; swapping two of the bools
    // would still compile. A free-standing face gives up one more row for its shadow: 24 high
    // leaves 22, against 23 when connected. A button without the lit property counts as unlit.
    return { w,
             h,
             w - 1.0f,
             connected ? h - 1.0f : h - 2.0f,
             over,
             down,
             button.getToggleState(),
             (bool) button.getProperties()[keys::lit],
             connected,
             button.isEnabled() ? 1.0f : kDisabledAlpha,
             shapeOf (button) };
}

// The first match wins, so the order is the priority: a dark panel overrides the owner's colours,
// and the "on" colour comes before the plain one. A toggled button with only a plain colour falls
// through to the copper face.
Face chooseFace (const juce::Button& button, const State& s)
{
    if (isOnDark (&button))
        return Face::onDark;
    if (button.isColourSpecified (juce::TextButton::buttonOnColourId) && (s.toggled || s.lit))
        return Face::customOn;
    if (button.isColourSpecified (juce::TextButton::buttonColourId) && ! s.toggled)
        return Face::custom;
    if (! s.toggled)
        return s.connected ? Face::segment : (s.down ? Face::pressed : Face::raised);
    return button.isEnabled() ? Face::toggled : Face::toggledDisabled;
}

void paint (juce::Graphics& g, Face face, const State& s, juce::Colour custom)
{
    switch (face)
    {
        case Face::onDark: return paintOnDark (g, s);
        // Lit but not toggled shows the "on" colour at about 45%, replacing the colour's own
        // alpha; a disabled button is then faded further.
        case Face::customOn: return paintCustom (g, s, s.toggled ? custom : custom.withAlpha ((juce::uint8) 0x73), false);
        case Face::custom: return paintCustom (g, s, custom, s.lit);
        case Face::pressed: return paintTwoTone (g, s, colours::pressedTop, colours::raisedLow);
        case Face::raised: return paintRaised (g, s);
        case Face::segment: return paintSegment (g, s);
        case Face::toggledDisabled: return paintToggledDisabled (g, s);
        case Face::toggled: return paintTwoTone (g, s, s.over ? toggledTopOver : toggledTop, toggledBottom);
    }
}

void paintFocus (juce::Graphics& g, const State& s)
{
    // Takes its corners from the button's shape, but the colour is not faded.
    stroke (g, s, { 0.5f, 0.5f, s.width - 1.0f, s.height - 1.0f }, colours::accent, 1.2f);
}
} // namespace pq::button_face
