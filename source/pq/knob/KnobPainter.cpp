/*
 * Paints a whole knob from a KnobLook, without touching the slider. drawKnob() derives a unit d,
 * one sixtieth of the shorter side, and an angle for each position, then calls the helpers from
 * back to front: ticks, default dot, shadow, track, value arc, vary ring, modulation, cap, pointer
 * and focus ring. Radii and widths are multiples of d, many widths with a minimum so that they
 * stay visible on small knobs. Angles are in radians, clockwise from the top.
 */
#include "pq/knob/KnobLook.h"
#include "pq/knob/KnobMetrics.h"

#include "pq/look/Colours.h"
#include "pq/look/Drawing.h"

namespace pq
{
namespace
{
// Shorter arcs, in radians, are not stroked.
constexpr float minArcLength = 0.001f;
constexpr float readableMinArc = 0.13962634f; // 8 degrees

struct Dial
{
    juce::Point<float> centre;
    float d;

    // Zero points straight up and angles grow clockwise, as in Path::addCentredArc, so dots and
    // lines meet the ends of arcs drawn with the same angle.
    juce::Point<float> at (float angle, float radius) const
    {
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }
};

void strokeArc (juce::Graphics& g, const Dial& dial, float radius, float from, float to, float width,
                juce::Colour colour, juce::PathStrokeType::EndCapStyle ends = juce::PathStrokeType::butt)
{
    juce::Path arc;
    // The angles are put in order, so callers may pass an arc that runs backwards, such as a value
    // below the origin or a negative modulation depth.
    arc.addCentredArc (dial.centre.x, dial.centre.y, radius, radius, 0.0f, juce::jmin (from, to),
                       juce::jmax (from, to), true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (width, juce::PathStrokeType::curved, ends));
}

void fillDot (juce::Graphics& g, juce::Point<float> centre, float diameter, juce::Colour colour)
{
    g.setColour (colour);
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

void drawRadialLine (juce::Graphics& g, const Dial& dial, float angle, float inner, float outer, float width,
                     juce::Colour colour, juce::Point<float> offset, bool rounded)
{
    juce::Path line;
    line.startNewSubPath (dial.at (angle, inner) + offset);
    line.lineTo (dial.at (angle, outer) + offset);
    g.setColour (colour);
    g.strokePath (line, juce::PathStrokeType (width, juce::PathStrokeType::curved,
                                              rounded ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt));
}

juce::Colour valueArcColour (const KnobLook& look, KnobRole role)
{
    if (look.bypassed)
        return colours::textDisabled;
    auto colour = look.arcColour.value_or (role == KnobRole::standard ? colours::arcCopper : juce::Colour (0xd9c6a57a));
    // Pressed is tested first because makeKnobLook() also sets hover whenever pressed is set.
    return colour.brighter (look.pressed ? 0.15f : (look.hover ? 0.08f : 0.0f));
}

void drawEndTicks (juce::Graphics& g, const Dial& dial, const KnobLook& look, float defaultAngle, float hl)
{
    const auto colour = look.hover ? colours::textMuted : colours::textDisabled.withMultipliedAlpha (0.7f);
    for (const auto angle : { look.startAngle, look.endAngle })
        if (std::abs (defaultAngle - angle) >= 0.05f)
            drawRadialLine (g, dial, angle, 27.0f * dial.d, 28.0f * dial.d, juce::jmax (dial.d, hl), colour, {},
                            false);
}

void drawBodyShadow (juce::Graphics& g, const Dial& dial)
{
    const auto d = dial.d;
    const auto c = dial.centre;
    const auto body = juce::Rectangle<float> (46.8f * d, 46.8f * d).withCentre (c);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.2f), body.getY(),
                                                       juce::Colours::black.withAlpha (0.55f), body.getBottom()));
    g.fillEllipse (body);

    const auto dropCentre = c + juce::Point<float> (0.9f * d, 2.2f * d);
    // 1.12 times the cap radius of 22.5 d is 25.2 d, the middle of the track, and the shadow has
    // faded to nothing there.
    const auto dropRadius = 1.12f * 22.5f * d;
    juce::ColourGradient drop (juce::Colours::black.withAlpha (0.85f), dropCentre, juce::Colours::transparentBlack,
                               dropCentre.translated (dropRadius, 0.0f), true);
    drop.addColour (0.8, juce::Colours::black.withAlpha (0.6f));
    g.setGradientFill (drop);
    g.fillEllipse (juce::Rectangle<float> (2.0f * dropRadius, 2.0f * dropRadius).withCentre (dropCentre));

    strokeArc (g, dial, 23.4f * d, -2.2f, 0.6f, juce::jmax (0.7f * d, 0.6f), juce::Colours::white.withAlpha (0.05f));
}

void drawTrack (juce::Graphics& g, const Dial& dial, const KnobLook& look)
{
    const auto d = dial.d;
    const auto from = look.startAngle, to = look.endAngle;
    strokeArc (g, dial, 25.2f * d, from, to, 3.48f * d, juce::Colours::black.withAlpha (0.55f));
    strokeArc (g, dial, 27.072f * d, from, to, juce::jmax (0.6f * d, 0.6f), juce::Colours::white.withAlpha (0.06f));
    strokeArc (g, dial, 25.2f * d, from, to, 2.4f * d, colours::gaugeLine);
    strokeArc (g, dial, 24.48f * d, from, to, 0.96f * d, juce::Colours::black.withAlpha (0.16f));
}

void drawValueArc (juce::Graphics& g, const Dial& dial, const KnobLook& look, KnobRole role, float originAngle,
                   float valueAngle)
{
    if (std::abs (look.position - look.origin) <= 0.002f || std::abs (valueAngle - originAngle) < minArcLength)
        return;

    const auto d = dial.d;
    const auto radius = 25.2f * d;
    const auto colour = valueArcColour (look, role);
    // The glow is five ever wider strokes, 2.88 d to 5.28 d, whose low alphas add up towards the
    // middle. It must come before the solid arc, and a bypassed knob has none.
    if (! look.bypassed)
        for (const auto k : { 1.2f, 1.45f, 1.7f, 1.95f, 2.2f })
            strokeArc (g, dial, radius, originAngle, valueAngle, 2.4f * d * k,
                       colour.withAlpha (role == KnobRole::standard ? 0.06f : 0.03f));

    strokeArc (g, dial, radius, originAngle, valueAngle, 2.04f * d, colour);
    // The last 35 % next to the value is lightened. With the origin at 0 and the value at 2
    // radians the tail starts at 1.3; the formula also holds when the value lies below the origin.
    const auto tailStart = valueAngle - 0.35f * (valueAngle - originAngle);
    strokeArc (g, dial, radius, tailStart, valueAngle, 2.04f * d,
               colour.interpolatedWith (colours::cream, 0.25f).withAlpha (0.6f));
    fillDot (g, dial.at (valueAngle, radius), 2.4f * d, colour.interpolatedWith (colours::cream, 0.6f));
}

void drawVaryRing (juce::Graphics& g, const Dial& dial, const KnobLook& look, float span)
{
    if (look.varyRange <= 0.0005f)
        return;

    const auto d = dial.d;
    const auto radius = 29.2f * d;
    const auto w = juce::jmax (1.6f * d, 1.2f);
    // Positions are clamped to the travel, so position 0.9 with range 0.25 gives a band from 0.65
    // to 1.0 rather than one that runs past the end.
    const auto angleOf = [&] (float p) { return look.startAngle + juce::jlimit (0.0f, 1.0f, p) * span; };

    strokeArc (g, dial, radius, look.startAngle, look.endAngle, w, juce::Colours::white.withAlpha (0.07f));
    const auto from = angleOf (look.position - look.varyRange), to = angleOf (look.position + look.varyRange);
    if (std::abs (to - from) >= minArcLength)
    {
        strokeArc (g, dial, radius, from, to, 2.2f * w, colours::arcSage.withAlpha (0.18f));
        strokeArc (g, dial, radius, from, to, w, colours::arcSage.withAlpha (look.enabled ? 1.0f : 0.5f));
    }
    // The live offset is a fraction of the range: 1 puts the dot at the upper end of the band, -1
    // at the lower.
    fillDot (g, dial.at (angleOf (look.position + look.varyLive * look.varyRange), radius), 3.0f * d,
             colours::arcSage.brighter (0.6f));
}

void drawModulation (juce::Graphics& g, const Dial& dial, const KnobLook& look, float span, float valueAngle,
                     float m)
{
    if (! look.modulation)
        return;

    const auto& mod = *look.modulation;
    const auto d = dial.d;
    const auto lo = juce::jmin (look.startAngle, look.endAngle), hi = juce::jmax (look.startAngle, look.endAngle);
    const auto clampAngle = [&] (float a) { return juce::jlimit (lo, hi, a); };
    auto from = valueAngle, to = clampAngle (valueAngle + mod.depth * span);
    float width = 1.6f * d, radius = 29.2f * d;

    if (mod.readable)
    {
        width = juce::jmax (2.6f * d, 2.0f);
        // Half the width is taken off, so the stroke's outer edge stays inside the knob's square:
        // for m = 60 the width is 2.6 and the radius 28.7, which ends at 30.
        radius = juce::jmin (m / 2.0f - width / 2.0f, 29.0f * d);
        // Never longer than the travel itself, so the widened arc can always be slid back between
        // lo and hi.
        const auto minLength = juce::jmin (readableMinArc, std::abs (span));
        if (std::abs (to - from) < minLength)
        {
            const auto middle = 0.5f * (from + to);
            from = middle - 0.5f * minLength;
            to = middle + 0.5f * minLength;
            // Slides the arc inward without shortening it. With lo = -2.4 and a zero depth at that
            // end, from = -2.47 and to = -2.33 become -2.4 and -2.26. The far end has to move
            // first, since it uses the old near end.
            if (from < lo)
                to += lo - from, from = lo;
            if (to > hi)
                from -= to - hi, to = hi;
        }
    }

    if (std::abs (to - from) >= minArcLength)
        strokeArc (g, dial, radius, from, to, width, mod.colour);
    fillDot (g, dial.at (clampAngle (valueAngle + mod.value * mod.depth * span), radius), 2.4f * d, colours::cream);
}
} // namespace

void drawKnob (juce::Graphics& g, juce::Rectangle<float> bounds, const KnobLook& look, KnobRole role)
{
    const auto m = juce::jmin (bounds.getWidth(), bounds.getHeight());
    const auto d = m / 60.0f;
    // Nothing is drawn at 3 pixels or less.
    if (d <= 0.05f)
        return;

    const Dial dial { bounds.getCentre(), d };
    const auto span = look.endAngle - look.startAngle;
    const auto angleOf = [&] (float p) { return look.startAngle + p * span; };
    const auto valueAngle = angleOf (look.position);
    // Starts from the knob's scale against its natural size: a 60-pixel standard knob gives 1, a
    // 120-pixel one 2. It serves as the minimum thickness of the ticks and the focus ring.
    const auto hl = snapToPixel (g, m / knobMetrics (role).knobSize);

    const juce::Graphics::ScopedSaveState saved (g);
    if (! look.enabled)
        g.beginTransparencyLayer (0.45f);

    drawEndTicks (g, dial, look, angleOf (look.defaultPosition), hl);

    const auto q = juce::jmax (2.3f * d, 1.8f);
    // Half the dot is added to 26.4 d, the outer edge of the gauge line, so the dot touches the
    // track from outside at any size.
    fillDot (g, dial.at (angleOf (look.defaultPosition), 26.4f * d + q / 2.0f), q,
             look.atDefault ? colours::accentLight.interpolatedWith (colours::cream, 0.5f)
                            : colours::accentLight.withAlpha (0.45f));

    drawBodyShadow (g, dial);
    drawTrack (g, dial, look);
    drawValueArc (g, dial, look, role, angleOf (look.origin), valueAngle);
    drawVaryRing (g, dial, look, span);
    drawModulation (g, dial, look, span, valueAngle, m);
    drawKnobCap (g, dial.centre, d, look.hover && look.enabled);

    // The pointer and its shadow, set 0.7 d lower, lie within the cap's face and so must be
    // painted after the cap.
    drawRadialLine (g, dial, valueAngle, 8.0f * d, 17.6f * d, juce::jmax (3.0f * d, 1.6f),
                    juce::Colours::black.withAlpha (0.7f), { 0.0f, 0.7f * d }, true);
    drawRadialLine (g, dial, valueAngle, 8.0f * d, 17.6f * d, juce::jmax (2.0f * d, 1.2f),
                    look.enabled ? colours::accentPale : colours::textDisabled, {}, true);

    if (look.focused)
    {
        const auto t = juce::jmax (d, hl);
        // Puts the ring's outer edge at 30 d, the edge of the square, for any thickness t; a
        // thicker ring grows inward.
        const auto r = 29.5f * d - t / 2.0f + d / 2.0f;
        g.setColour (colours::accent.withAlpha (0.85f));
        g.drawEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (dial.centre), t);
    }

    if (! look.enabled)
        g.endTransparencyLayer();
}
} // namespace pq
