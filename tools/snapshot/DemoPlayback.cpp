/*
 * Cuts the built-in demo into blocks of at most kHostBlockSize samples, runs each through the
 * processor and then calls tick, on the same thread, for the display times that block reached.
 * Nothing is kept between calls except the demo's length, worked out once.
 */
#include "DemoPlayback.h"

#include "DemoSignal.h"
#include "ProcessorSetup.h"

#include <cmath>

namespace spoolwane::snapshot
{

double demoLengthSeconds()
{
    static const double length = [] {
        const auto demo = tools::makeDemoSignal();
        return (double) demo.left.size() / demo.sampleRateHz;
    }();
    return length;
}

std::string playDemo (juce::AudioProcessor& processor, const PlaybackPlan& plan,
                      const std::function<void (double seconds)>& tick)
{
    const auto demo = tools::makeDemoSignal();
    const double rate = demo.sampleRateHz;
    const auto demoSamples = (juce::int64) demo.left.size();
    const auto total = (juce::int64) std::llround (plan.seconds * rate);
    if (total > demoSamples)
        return "--seconds " + juce::String (plan.seconds, 3).toStdString() + " is past the end of the demo ("
               + juce::String ((double) demoSamples / rate, 3).toStdString() + " s)";
    // pos starts at 0 and only grows, so -1 never matches and the motor is left alone.
    const juce::int64 stopSample = plan.stopAt ? (juce::int64) std::llround (*plan.stopAt * rate) : -1;

    juce::AudioBuffer<float> buffer (2, kHostBlockSize);
    juce::MidiBuffer midi;
    juce::int64 ticksDone = 0;

    for (juce::int64 pos = 0; pos < total;)
    {
        // A block ends where the motor is switched off, as host automation would split it.
        juce::int64 end = std::min (pos + kHostBlockSize, total);
        // A stop at sample 1000 gives blocks 0-512 and 512-1000; the setting is then applied
        // before the block 1000-1512.
        if (stopSample > pos && stopSample < end)
            end = stopSample;
        if (stopSample == pos)
            tools::applySetting (processor, { "running", "off" });

        const int n = (int) (end - pos);
        // Refers to buffer's channels rather than owning samples, so a shortened block needs no
        // new storage.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, n);
        block.copyFrom (0, 0, demo.left.data() + pos, n);
        block.copyFrom (1, 0, demo.right.data() + pos, n);
        midi.clear();
        processor.processBlock (block, midi);
        // At 48 kHz a tick falls every 800 samples: none is due at 512, the first at 1024. The
        // small tolerance keeps rounding from delaying a tick that lands exactly on a block's end.
        pos = end;

        // Every tick whose time the audio has reached.
        while ((double) (ticksDone + 1) / kTicksPerSecond * rate <= (double) pos + 1.0e-6)
            tick ((double) ++ticksDone / kTicksPerSecond);
    }
    return {};
}

} // namespace spoolwane::snapshot
