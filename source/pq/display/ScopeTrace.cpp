/*
 * Polls a source on every animation step, keeps its new readings in a ring and draws them as
 * glowing lines. animate writes the ring and paint walks it through getEntry, from the oldest
 * entry to the newest. Times are sums of the steps passed to animate, so the trace follows display
 * time.
 */
#include "pq/display/ScopeTrace.h"

#include "pq/display/StrokeGlow.h"
#include "pq/look/Colours.h"
#include "pq/look/Drawing.h"

#include <cmath>

namespace pq::scope
{
Trace::Trace (SampleSource source, Clock clockToUse)
    : AnimatedComponent (std::move (clockToUse)), sampleSource (std::move (source))
{
    jassert (sampleSource != nullptr);
}

const Trace::Entry& Trace::getEntry (int age) const noexcept
{
    jassert (age >= 0 && age < count);
    // Twice the capacity keeps the operand positive before the modulo: with writeIndex 2, age 3
    // gives 2 - 1 - 3 + 1024 = 1022, which is slot 510.
    return entries[(size_t) ((writeIndex - 1 - age + 2 * kCapacity) % kCapacity)];
}

void Trace::animate (double deltaSeconds)
{
    timeSinceNew += deltaSeconds;
    sourceTime += deltaSeconds;
    // This is the trace's own running time, not the base class's callable of the same name.
    clock += deltaSeconds;

    const auto sample = sampleSource (sourceTime);
    // A repeated sequence number adds no entry, so the source may return its last reading again.
    if (sample.sequence > 0 && sample.sequence != lastSequence)
    {
        lastSequence = sample.sequence;
        timeSinceNew = 0.0;
        sourceTime = 0.0;
        newestLive = sample.live;
        newestTime = clock;

        auto& entry = entries[(size_t) writeIndex];
        entry.value = juce::jlimit (-1.0f, 1.0f, sample.value);
        entry.time = clock;
        entry.extras.resize (sample.extras.size());
        for (size_t i = 0; i < sample.extras.size(); ++i)
            entry.extras[i] = juce::jlimit (-1.0f, 1.0f, sample.extras[i]);

        writeIndex = (writeIndex + 1) % kCapacity;
        count = juce::jmin (count + 1, kCapacity);
    }

    requestRepaint();
}

void Trace::paint (juce::Graphics& g)
{
    const auto s = getEffectiveScale();
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    drawScreen (g, { 0.0f, 0.0f, width, height }, s);

    const auto left = 4.0f * s;
    const auto w = juce::jmax (width - 8.0f * s, 0.0f);
    const auto h = juce::jmax (height - 8.0f * s, 0.0f);
    const auto mid = 4.0f * s + h / 2.0f;

    g.setColour (colours::textFaint.withAlpha ((juce::uint8) 0x2e));
    g.fillRect (juce::Rectangle<float> (left, std::round (mid), w, 1.0f));

    size_t seriesCount = 1;
    // Entries can differ in their number of extras, so the largest number held decides how many
    // lines are tried.
    for (int age = 0; age < count; ++age)
        seriesCount = juce::jmax (seriesCount, getEntry (age).extras.size() + 1);

    const auto bright = timeSinceNew < 0.1 && newestLive;
    for (size_t series = 0; series < seriesCount; ++series)
    {
        juce::Path path;
        bool started = false;
        for (int age = count - 1; age >= 0; --age)
        {
            const auto& entry = getEntry (age);
            // Age counts from the newest entry, not from now, which is what holds the picture
            // still while nothing new comes.
            const auto entryAge = newestTime - entry.time;
            // Series 2 reads extras[1] and so needs two extras; an entry without them is passed
            // over, and the line joins its neighbours.
            if (entryAge > kSpanSeconds || (series > 0 && entry.extras.size() < series))
                continue;

            const auto v = series == 0 ? entry.value : entry.extras[series - 1];
            // With w = 192 an entry 0.5 s old lies 48 left of the right edge; with h = 40 a value
            // of 1 lies 18.4 above the middle, just inside the 20 available.
            const juce::Point<float> p (left + w - (float) (entryAge / kSpanSeconds) * w, mid - h * v * 0.46f);
            if (started)
                path.lineTo (p);
            else
                path.startNewSubPath (p);
            started = true;
        }

        const auto colour = series == 0 ? traceColour : columnColour ((int) series);
        strokeGlow (g, path, colour.withAlpha ((juce::uint8) (bright ? 255 : 115)), s);
    }
}
} // namespace pq::scope
