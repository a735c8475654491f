/*
 * Shows the motor speed as a lit arc, a glowing tip and a percentage. Each animation tick reads
 * the telemetry and stores the speed only if it moved enough, then asks for a repaint; painting
 * and the spoken description both work from that stored value. The glass, track and ticks go
 * through a background cache, while the moving parts are drawn over it on every paint.
 */
#include "spoolwane_ui/MotorGauge.h"

#include "pq/display/ReadoutAccessibility.h"
#include "pq/display/StrokeGlow.h"
#include "pq/help/HelpTexts.h"
#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"
#include "spoolwane_ui/DisplayGeometry.h"

#include <cmath>

namespace spoolwane_ui
{
namespace
{
juce::Path arc (const GaugeDial& dial, float from, float to)
{
    juce::Path path;
    // JUCE also measures arc angles clockwise from straight up, so the dial's angles serve here
    // and in pointAt alike.
    path.addCentredArc (dial.centreX, dial.centreY, dial.radius, dial.radius, 0.0f, from, to, true);
    return path;
}

juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

MotorGauge::MotorGauge (const spoolwane::TapeTelemetry& telemetryToRead, Clock clockToUse)
    : pq::AnimatedComponent (std::move (clockToUse)), telemetry (telemetryToRead)
{
    pq::setHelp (*this, kHelpName, juce::CharPointer_UTF8 (kHelpText));
}

juce::String MotorGauge::describeReading() const
{
    // Only the initial -1 is below zero in normal running; a stopped motor reads 0 and is
    // described as "0 % of nominal speed".
    if (shownSpeed < 0.0f)
        return "not running";
    return juce::String (juce::roundToInt (shownSpeed * 100.0f)) + " % of nominal speed";
}

std::unique_ptr<juce::AccessibilityHandler> MotorGauge::createAccessibilityHandler()
{
    return std::make_unique<pq::ReadoutAccessibility> (*this, [this] { return describeReading(); });
}

void MotorGauge::animate (double)
{
    const auto speed = telemetry.speed();
    // The comparison is with the shown speed, not the previous reading, so a slow glide still adds
    // up: at 0.0002 per tick, the third tick reaches 0.0006 and repaints.
    if (std::abs (speed - shownSpeed) > kRepaintThreshold)
    {
        shownSpeed = speed;
        requestRepaint();
    }
}

void MotorGauge::paintBackground (juce::Graphics& g, float pixelRatio) const
{
    const auto s = getEffectiveScale();
    pq::drawDisplayGlass (g, (float) getWidth(), (float) getHeight(), s, pixelRatio, 0.14f);

    const auto dial = gaugeDial ((float) getWidth(), (float) getHeight(), s);
    if (dial.radius <= 0.0f)
        return;

    const auto track = arc (dial, GaugeDial::kTrackStart, GaugeDial::kTrackEnd);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    g.strokePath (track, roundStroke (4.0f * s));
    g.setColour (pq::colours::gaugeLine);
    g.strokePath (track, roundStroke (2.0f * s));

    // Quarter-speed ticks; the last, nominal speed, longer and in champagne.
    for (int i = 0; i <= 4; ++i)
    {
        const auto nominal = i == 4;
        // A quarter of the 3.25 radians that angleForSpeed spans per unit of speed. The fourth
        // step lands on -2 + 3.25 = 1.25, the nominal angle, so both must change together.
        const auto angle = GaugeDial::kTrackStart + (float) i * 0.8125f;
        const juce::Line<float> tick (dial.pointAt (angle, dial.radius + 3.0f * s),
                                      dial.pointAt (angle, dial.radius + (nominal ? 7.5f : 5.5f) * s));
        g.setColour (nominal ? pq::colours::accentPale.withAlpha ((juce::uint8) 0xd9)
                             : pq::colours::cream.withAlpha ((juce::uint8) 0x2e));
        g.drawLine (tick, juce::jmax ((nominal ? 1.4f : 0.9f) * s, 1.0f));
    }
}

void MotorGauge::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto ratio = pq::BackgroundCache::pixelRatio (g);
    background.draw (g, width, height, [&] (juce::Graphics& bg) { paintBackground (bg, ratio); });

    const auto s = getEffectiveScale();
    const auto dial = gaugeDial (width, height, s);
    // Before the first tick the -1 becomes 0, so the dial draws a standstill. Speeds above nominal
    // stay at the nominal mark.
    const auto v = juce::jlimit (0.0f, 1.0f, shownSpeed);
    const auto colour = displayLineColour();
    const auto angle = GaugeDial::angleForSpeed (v);

    // Close to standstill the arc would have almost no length, so only the tip is drawn.
    if (dial.radius > 0.0f && v > 0.003f)
        pq::strokeGlow (g, arc (dial, GaugeDial::kTrackStart, angle), colour, 1.3f * s);

    const auto tip = dial.pointAt (angle, juce::jmax (dial.radius, 0.0f));
    const auto glow = 6.0f * s;
    // A radial gradient that fades to nothing at the rim of the ellipse below. Its centre alpha
    // runs from 0.135 at standstill to 0.45 at nominal speed.
    g.setGradientFill (juce::ColourGradient (withAlpha (colour, (0.3f + 0.7f * v) * 0.45f), tip,
                                             withAlpha (colour, 0.0f), tip.translated (glow, 0.0f), true));
    g.fillEllipse (tip.x - glow, tip.y - glow, 2.0f * glow, 2.0f * glow);
    g.setColour (withAlpha (pq::colours::cream, 0.5f + 0.5f * v));
    g.fillEllipse (tip.x - 1.7f * s, tip.y - 1.7f * s, 3.4f * s, 3.4f * s);

    g.setFont (pq::monoFont (10.0f * s, false));
    // The threshold goes with the rounding below: just above 0.995 the text becomes "100%", and
    // the colour turns warm with it.
    g.setColour (v > 0.995f ? pq::colours::textWarm : pq::colours::textMuted);
    g.drawText (juce::String ((int) std::lround (100.0f * v)) + "%",
                juce::Rectangle<float> (0.0f, dial.centreY - 9.0f * s, width, 12.0f * s), juce::Justification::centred,
                false);
}
} // namespace spoolwane_ui
