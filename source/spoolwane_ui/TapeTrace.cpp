/*
 * Polls the tape's telemetry on each animation tick, keeps what it finds as timed points in a ring
 * and draws the last two seconds of them. animate() is the one writer of the ring; the bars, the
 * curve and the spoken reading go through getPoint(), which counts back from the newest. Positions
 * are measured from the newest point's time, not from the running clock, so the picture moves on
 * when a point arrives and otherwise stands still. The glass, grid and labels go through a cache,
 * as they depend on none of the points.
 */
#include "spoolwane_ui/TapeTrace.h"

#include "pq/display/ReadoutAccessibility.h"
#include "pq/display/StrokeGlow.h"
#include "pq/help/HelpTexts.h"
#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"

#include <cmath>

namespace spoolwane_ui
{
TapeTrace::TapeTrace (const spoolwane::TapeTelemetry& telemetryToRead, Clock clockToUse)
    : pq::AnimatedComponent (std::move (clockToUse)), telemetry (telemetryToRead)
{
    // The help text holds the plus-minus sign as UTF-8 bytes, which juce::String would misread
    // from a plain char pointer.
    pq::setHelp (*this, kHelpName, juce::CharPointer_UTF8 (kHelpText));
}

juce::String TapeTrace::describeReading() const
{
    if (count == 0)
        return "no signal";
    // A negative number brings its own minus, so only the plus is added: 2.46 reads "+2.5 cents",
    // -3 reads "-3.0 cents".
    const auto cents = getPoint (0).cents;
    return (cents > 0.0f ? "+" : "") + juce::String (cents, 1) + " cents";
}

std::unique_ptr<juce::AccessibilityHandler> TapeTrace::createAccessibilityHandler()
{
    // A callback rather than a finished text, so the words come from the point that is newest when
    // it is called.
    return std::make_unique<pq::ReadoutAccessibility> (*this, [this] { return describeReading(); });
}

const TapeTrace::Point& TapeTrace::getPoint (int age) const noexcept
{
    jassert (age >= 0 && age < count);
    // Adding twice the capacity keeps the left side of % from going negative: with writeIndex 0
    // and age 0, (-1 + 1024) % 512 is 511, the slot written last before the wrap.
    return points[(size_t) ((writeIndex - 1 - age + 2 * kCapacity) % kCapacity)];
}

void TapeTrace::animate (double deltaSeconds)
{
    clock += deltaSeconds;
    const auto previousSinceNew = timeSinceNew;
    timeSinceNew += deltaSeconds;

    // Counter first: a new count guarantees that block's values (or later ones).
    const auto block = telemetry.blockCounter();
    // lastBlock starts at -1, so the first positive count is taken. Several blocks between two
    // ticks give one point.
    if (block > 0 && block != lastBlock)
    {
        // The smoothed rate goes half way to each new measurement: from 0, a pitch change of 0.001
        // over 0.02 s measures 0.05 and gives 0.025. The floor of 1 ms keeps the division finite
        // when no time has passed.
        const auto pitch = telemetry.pitch();
        // The rate needs two readings, so the first one after opening shows 0 cents.
        if (lastBlock >= 0)
            rate += 0.5f * ((pitch - lastPitch) / (float) juce::jmax (clock - lastReadingTime, 0.001) - rate);

        lastReadingTime = clock;
        lastBlock = block;
        lastPitch = pitch;
        // Restarts the wait before dimming. It began at 1.0, past the limit, so a trace without
        // points asks for no dimming repaint.
        timeSinceNew = 0.0;
        running = telemetry.speed() > kRunningSpeed;

        points[(size_t) writeIndex] = { centsForRate (rate), telemetry.dropout(), clock };
        writeIndex = (writeIndex + 1) % kCapacity;
        count = juce::jmin (count + 1, kCapacity);
        newestPointTime = clock;
        requestRepaint();
    }
    else if (previousSinceNew <= kDimAfterSeconds && timeSinceNew > kDimAfterSeconds)
    {
        requestRepaint(); // the audio stopped: dim once, then stay still
    }
}

void TapeTrace::paintBackground (juce::Graphics& g, float pixelRatio) const
{
    const auto s = getEffectiveScale();
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    pq::drawDisplayGlass (g, width, height, s, pixelRatio, 0.2f);

    const auto plot = tracePlot (width, height, s);
    const auto thin = juce::jmax (0.5f * s, 1.0f);

    // A grid line every quarter second.
    g.setColour (pq::colours::cream.withAlpha (0.05f));
    for (int i = 1; i < 8; ++i)
        g.fillRect (juce::Rectangle<float> (plot.left + (float) i * plot.width / 8.0f, plot.top, thin, plot.height));

    g.setColour (pq::colours::cream.withAlpha ((juce::uint8) 0x1a));
    for (const auto cents : { 10.0f, -10.0f })
    {
        const auto top = plot.yForCents (cents) - 0.25f * s;
        for (auto x = plot.left; x < plot.left + plot.width; x += 4.0f * s)
            g.fillRect (juce::Rectangle<float> (x, top, 1.5f * s, thin));
    }

    g.setColour (pq::colours::accentPale.withAlpha ((juce::uint8) 0x4c));
    g.fillRect (juce::Rectangle<float> (plot.left - 3.0f * s, plot.middle() - 0.5f * s, plot.width + 3.0f * s,
                                        juce::jmax (0.75f * s, 1.0f)));

    g.setColour (pq::colours::cream.withAlpha ((juce::uint8) 0x14));
    g.fillRect (juce::Rectangle<float> (plot.left - 4.0f * s, plot.top, thin, plot.height));

    g.setFont (pq::monoFont (10.0f * s, false));
    g.setColour (pq::colours::textMuted);
    const auto label = [&] (float cents, const juce::String& text) {
        g.drawText (text, juce::Rectangle<float> (6.0f * s, plot.yForCents (cents) - 6.0f * s, 25.0f * s, 12.0f * s),
                    juce::Justification::centredRight, false);
    };
    label (10.0f, "+" + juce::String (10) + "ct");
    label (0.0f, "0");
}

void TapeTrace::paintBars (juce::Graphics& g, const TracePlot& plot, float s, float brightness) const
{
    const auto bottom = plot.top + plot.height;
    for (int age = count - 1; age >= 0; --age)
    {
        const auto& point = getPoint (age);
        const auto pointAge = newestPointTime - point.time;
        if (point.dropout < 0.02f || pointAge > kSpanSeconds)
            continue;

        // A dropout of 0.5 gives a bar half the plot high; values above 1 are held to its full
        // height.
        const auto depth = juce::jmin (point.dropout, 1.0f) * plot.height;
        const auto x = plot.xForAge (pointAge);
        g.setGradientFill (juce::ColourGradient::vertical (withAlpha (pq::colours::arcSalmon, 0.55f * brightness), bottom,
                                                           withAlpha (pq::colours::arcSalmon, 0.0f), bottom - depth));
        g.fillRect (juce::Rectangle<float> (x - s, bottom - depth, 2.0f * s, depth));
    }
}

void TapeTrace::paintCurve (juce::Graphics& g, const TracePlot& plot, float s, float brightness) const
{
    constexpr int kSegments = 8;
    const auto colour = displayLineColour();

    juce::Path area;
    std::array<juce::Path, kSegments> segments;
    std::array<bool, kSegments> segmentStarted {};
    juce::Point<float> previous, newest;
    bool any = false;

    // Oldest first, so the path runs left to right and `newest` ends up as the point of age 0.
    for (int age = count - 1; age >= 0; --age)
    {
        const auto& point = getPoint (age);
        const auto pointAge = newestPointTime - point.time;
        if (pointAge > kSpanSeconds)
            continue;

        const juce::Point<float> p (plot.xForAge (pointAge), plot.yForCents (point.cents));
        if (! any)
        {
            // The area starts on the zero line and returns to it after the loop, so the fill lies
            // between curve and zero on either side.
            area.startNewSubPath (p.x, plot.middle());
            previous = p;
        }
        area.lineTo (p);

        // Eight pieces by age, each starting where the last ended, so they join.
        const auto index = juce::jlimit (0, kSegments - 1, (int) ((1.0 - pointAge / kSpanSeconds) * kSegments));
        // An age of 0.5 s gives (1 - 0.25) * 8 = 6; age 0 gives 8, which the limit brings back to
        // the last piece, 7.
        if (! segmentStarted[(size_t) index])
        {
            segments[(size_t) index].startNewSubPath (previous);
            segmentStarted[(size_t) index] = true;
        }
        segments[(size_t) index].lineTo (p);

        previous = newest = p;
        any = true;
    }
    if (! any)
        return;

    area.lineTo (newest.x, plot.middle());
    area.closeSubPath();
    g.setGradientFill (juce::ColourGradient (withAlpha (colour, 0.02f * brightness), plot.left, 0.0f,
                                             withAlpha (colour, 0.16f * brightness), plot.left + plot.width, 0.0f, false));
    g.fillPath (area);

    for (int k = 1; k <= kSegments; ++k)
    {
        // Fades with age: the newest piece has 1.0, the fourth 0.3 + 0.7 * 0.25 = 0.475, the
        // oldest about 0.31.
        const auto fade = 0.3f + 0.7f * juce::square ((float) k / (float) kSegments);
        pq::strokeGlow (g, segments[(size_t) k - 1], withAlpha (colour, fade * brightness), s);
    }

    const auto glow = 6.0f * s;
    g.setGradientFill (juce::ColourGradient (withAlpha (colour, 0.5f * brightness), newest,
                                             withAlpha (colour, 0.0f), newest.translated (glow, 0.0f), true));
    g.fillEllipse (newest.x - glow, newest.y - glow, 2.0f * glow, 2.0f * glow);
    g.setColour (withAlpha (pq::colours::cream, brightness));
    g.fillEllipse (newest.x - 1.7f * s, newest.y - 1.7f * s, 3.4f * s, 3.4f * s);
}

void TapeTrace::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto ratio = pq::BackgroundCache::pixelRatio (g);
    background.draw (g, width, height, [&] (juce::Graphics& bg) { paintBackground (bg, ratio); });

    if (count == 0)
        return;

    const auto s = getEffectiveScale();
    const auto plot = tracePlot (width, height, s);
    const auto brightness = isBright() ? 1.0f : 0.45f;
    // Bars first, so that the curve lies over them.
    paintBars (g, plot, s, brightness);
    paintCurve (g, plot, s, brightness);
}
} // namespace spoolwane_ui
