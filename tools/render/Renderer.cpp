#include "Renderer.h"

#include "AudioOutput.h"
#include "EndingHint.h"
#include "InputSource.h"
#include "InterruptCleanup.h"
#include "OutputFormat.h"
#include "OutputTarget.h"
#include "ProcessorSetup.h"
#include "RenderChecks.h"

#include "halden/BaseProcessor.h"
#include "spoolwane/Spoolwane.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <climits>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace spoolwane::render
{

using tools::applySetting;
using tools::configureProcessor;
using tools::describePresets;

namespace
{

constexpr int kOutputChannels = 2;

// Vary draws its targets from a generator a host instance seeds from the
// clock; a render starts it from a fixed point so the same command line
// always writes the same file.
constexpr juce::uint32 kRenderVarySeed = 0x2545F491u;
// The 16-bit dither starts from a fixed point too, for the same reason.
constexpr std::uint32_t kRenderDitherSeed = 0x6C8E9CF5u;

// Writes the state in place of `target`: complete and on the disk, or not at all.
std::string writeState (juce::AudioProcessor& processor, const OutputTarget& target)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    pq::ReplacementFile file (target.real);
    auto result = file.open();
    if (result.wasOk())
    {
        if (file.getTemporaryPath().isNotEmpty())
            registerTemporary (TemporarySlot::state, file.getTemporaryPath().toStdString());
        file.createStream()->write (block.getData(), block.getSize());
        result = file.commit();
        forgetTemporary (TemporarySlot::state);
    }
    if (result.failed())
        return "cannot write state file " + target.requested.getFullPathName().toStdString() + ": "
               + result.getErrorMessage().toStdString();
    return {};
}

juce::String secondsText (juce::int64 samples, double sampleRateHz)
{
    return juce::String ((double) samples / sampleRateHz, 3) + " s";
}

struct AutomationEvent
{
    juce::int64 sample = 0;
    ParameterSetting setting;
};

// The built-in demo shows the motor: the tape glides to a halt and back up.
constexpr double kDemoMotorStopSeconds = 4.6;
constexpr double kDemoMotorStartSeconds = 6.2;

// Turns --at entries (and the demo's own motor moves) into sample positions,
// refusing times past the end and settings the processor would refuse.
std::string planAutomation (const RenderOptions& options, const InputSource& source, std::vector<AutomationEvent>& events)
{
    if (! options.automation.empty() && ! options.rendersAudio())
        return "--at needs an input to render";

    const auto at = [&source] (double seconds) { return (juce::int64) std::llround (seconds * source.sampleRateHz); };
    if (options.demo)
    {
        events.push_back ({ at (kDemoMotorStopSeconds), { "running", "off" } });
        events.push_back ({ at (kDemoMotorStartSeconds), { "running", "on" } });
    }

    // Each setting is tried on a processor of its own, so a bad one is an
    // error before anything is written rather than halfway through.
    std::unique_ptr<juce::AudioProcessor> scratch (options.automation.empty() ? nullptr : createPluginFilter());
    for (const auto& timed : options.automation)
    {
        if (at (timed.seconds) > source.lengthSamples)
            return "--at " + timed.timeText + " is past the end of the input ("
                   + secondsText (source.lengthSamples, source.sampleRateHz).toStdString() + ")";
        if (auto error = applySetting (*scratch, timed.setting); ! error.empty())
            return "--at " + timed.timeText + ": " + error;
        events.push_back ({ at (timed.seconds), timed.setting });
    }
    std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.sample < b.sample; });
    return {};
}

// What a render wrote, for the summary.
struct RenderedAudio
{
    juce::int64 latency = 0;
    juce::int64 framesWritten = 0;
    juce::int64 bytesWritten = 0;
    std::string metadataWritten;
    juce::int64 clippedSamples = 0;
    float clipPeak = 0.0f;
    std::string hint;
};

// The state file and the user preset, when asked for; adds what was saved to `result`.
std::string saveRequested (juce::AudioProcessor& processor, const RenderOptions& options, const CheckedJob& job,
                           RenderResult& result)
{
    if (! options.saveStatePath.empty())
    {
        if (auto error = writeState (processor, job.state); ! error.empty())
            return error;
        result.summary += "Saved state to " + job.state.requested.getFullPathName().toStdString() + "\n";
    }

    if (! options.savePresetName.empty())
    {
        auto* base = dynamic_cast<halden::BaseProcessor*> (&processor);
        const auto file = base != nullptr ? base->getUserPresetFile (options.savePresetName, options.presetCategory) : juce::File();
        if (file == juce::File())
            return "--save-preset '" + options.savePresetName + "' leaves nothing a file name may hold";
        if (auto saved = base->saveUserPreset (options.savePresetName, options.presetCategory); saved.failed())
            return "cannot save preset " + file.getFullPathName().toStdString() + ": " + saved.getErrorMessage().toStdString();
        result.summary += "Saved preset '" + options.savePresetName + "' to " + file.getFullPathName().toStdString() + "\n";
        if (tools::isFactoryPresetName (processor, options.savePresetName))
            result.warning = "a factory preset has the name '" + options.savePresetName + "'; --preset picks the factory one";
    }
    return {};
}

// A mono file is played into a mono-in/stereo-out layout, as a host would.
std::string prepareForRender (juce::AudioProcessor& processor, const InputSource& source, int blockSize)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (source.numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    if (! processor.setBusesLayout (layout))
        return "the processor refuses a " + std::to_string (source.numChannels) + "-channel input";

    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (source.sampleRateHz, blockSize);
    processor.prepareToPlay (source.sampleRateHz, blockSize);
    return {};
}

// Automation lands on its exact sample: `block`, which starts at processing
// sample `pos`, is split there and the setting applied between the pieces, as
// a host would. Every parameter acts after the tape's delay, so a change made
// at processing sample p is first heard at p minus the latency once that is
// compensated: a time on the input's timeline is processed that much later.
void processWithAutomation (juce::AudioProcessor& processor, juce::AudioBuffer<float>& block, juce::MidiBuffer& midi,
                            juce::int64 pos, const std::vector<AutomationEvent>& automation, juce::int64 latency,
                            std::size_t& nextEvent)
{
    const auto eventSample = [&automation, latency] (std::size_t i) { return automation[i].sample + latency; };
    const int n = block.getNumSamples();
    for (int done = 0; done < n;)
    {
        while (nextEvent < automation.size() && eventSample (nextEvent) <= pos + done)
            applySetting (processor, automation[nextEvent++].setting);
        int end = n;
        if (nextEvent < automation.size() && eventSample (nextEvent) < pos + n)
            end = (int) (eventSample (nextEvent) - pos);
        juce::AudioBuffer<float> piece (block.getArrayOfWritePointers(), kOutputChannels, done, end - done);
        midi.clear();
        processor.processBlock (piece, midi);
        done = end;
    }
}

// Streams the input through the processor as a host would and writes the
// output; on an error nothing is left at the output's path.
std::string renderAudio (juce::AudioProcessor& processor, const RenderOptions& options, CheckedJob& job,
                         const std::vector<AutomationEvent>& automation, const ProgressCallback& progress,
                         RenderedAudio& rendered)
{
    auto& source = job.source;
    const int blockSize = options.blockSize;
    if (auto error = prepareForRender (processor, source, blockSize); ! error.empty())
        return error;

    const juce::int64 latency = juce::jmax (0, processor.getLatencySamples());
    const double tailSeconds = processor.getTailLengthSeconds();
    const juce::int64 tail = std::isfinite (tailSeconds) && tailSeconds > 0.0
                                 ? (juce::int64) std::ceil (tailSeconds * source.sampleRateHz) : 0;
    // Run long enough that the last input sample and the tail reach the output;
    // what --tail adds past that is trimmed back while it is silence.
    const juce::int64 untrimmedSamples = source.lengthSamples + latency + tail;
    const juce::int64 totalSamples = untrimmedSamples + std::llround (options.tailSeconds * source.sampleRateHz);
    const juce::int64 skip = options.keepLatency ? 0 : latency;

    AudioOutput writer (job.output, job.outputFormat);
    const SoundMetadata noMetadata;
    if (auto error = writer.open (source.sampleRateHz, totalSamples - skip, options.stripMetadata ? noMetadata : source.metadata,
                                  options.keepLatency ? latency : 0,
                                  options.seedGiven ? options.seed ^ kRenderDitherSeed : kRenderDitherSeed);
        ! error.empty())
        return error;

    juce::AudioBuffer<float> buffer (kOutputChannels, blockSize);
    juce::MidiBuffer midi;
    bool writeFailed = false;
    EndLevel endLevel (source.sampleRateHz);
    std::size_t nextEvent = 0;

    for (juce::int64 pos = 0; pos < totalSamples && ! writeFailed; pos += blockSize)
    {
        const int n = (int) juce::jmin ((juce::int64) blockSize, totalSamples - pos);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), kOutputChannels, n);
        block.clear();

        const juce::int64 available = juce::jlimit ((juce::int64) 0, (juce::int64) n, source.lengthSamples - pos);
        if (available > 0)
            source.read (block, pos, (int) available);

        processWithAutomation (processor, block, midi, pos, automation, latency, nextEvent);

        // Drop the latency at the start so the output lines up with the input.
        const juce::int64 firstKept = juce::jmax (pos, skip);
        if (firstKept < pos + n)
        {
            const int start = (int) (firstKept - pos), count = (int) (pos + n - firstKept);
            const int untrimmed = (int) juce::jlimit ((juce::int64) 0, (juce::int64) count, untrimmedSamples - firstKept);
            writeFailed = ! writer.write (block, start, untrimmed, false)
                          || ! writer.write (block, start + untrimmed, count - untrimmed, true);
            endLevel.follow (block, start, count);
        }

        if (progress)
            progress ((double) (pos + n) / (double) totalSamples);
    }

    rendered.hint = endingHint (processor, endLevel);
    processor.releaseResources();
    if (auto error = writer.commit(); ! error.empty())
        return error;

    rendered.latency = latency;
    rendered.framesWritten = writer.framesWritten();
    rendered.bytesWritten = writer.bytesWritten();
    rendered.metadataWritten = writer.metadataWritten();
    rendered.clippedSamples = writer.clippedSamples();
    rendered.clipPeak = writer.clipPeak();
    return {};
}

void reportRender (const RenderOptions& options, const CheckedJob& job, const RenderedAudio& rendered, RenderResult& result)
{
    const auto& source = job.source;
    // What was really written: a coded file's rate is what it came to.
    juce::String written = job.outputFormat.description;
    const double writtenSeconds = (double) rendered.framesWritten / source.sampleRateHz;
    if (job.outputFormat.lossy && writtenSeconds > 0.0)
        written << ", " << juce::roundToInt ((double) rendered.bytesWritten * 8.0 / 1000.0 / writtenSeconds) << " kbit/s";
    if (! rendered.metadataWritten.empty())
        written << ", " << rendered.metadataWritten;
    juce::String summary;
    summary << "Rendered " << source.description << " -> " << job.output.name() << " (" << kOutputChannels
            << " ch, " << source.sampleRateHz << " Hz, " << written << ", "
            << secondsText (rendered.framesWritten, source.sampleRateHz) << ", latency " << rendered.latency << " samples "
            << (options.keepLatency ? "kept" : "compensated") << (options.seedGiven ? ", seed " + juce::String (options.seed) : juce::String())
            << ")\n";
    if (source.truncatedFrom > 0)
        summary << "Input was cut short: rendered the " << secondsText (source.lengthSamples, source.sampleRateHz)
                << " that are there of " << secondsText (source.truncatedFrom, source.sampleRateHz) << " announced\n";
    else if (source.truncatedFrom < 0)
        summary << "Input was cut short: rendered the " << secondsText (source.lengthSamples, source.sampleRateHz)
                << " that are there; its end is missing\n";
    result.summary += summary.toStdString();

    if (rendered.clippedSamples > 0)
        result.warning = std::to_string (rendered.clippedSamples) + " samples clipped at full scale (peak "
                         + juce::String::formatted ("%+.1f", juce::Decibels::gainToDecibels (rendered.clipPeak)).toStdString()
                         + " dBFS); use --float or a lower 'output'";
    result.hint = rendered.hint;
}

} // namespace

// Check, set up, render, report.
RenderResult runRenderJob (const RenderOptions& options, const ProgressCallback& progress)
{
    RenderResult result;
    const auto fail = [&result] (std::string message) {
        result.error = std::move (message);
        return result;
    };

    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    if (processor == nullptr)
        return fail ("could not create the processor");
    if (auto* base = dynamic_cast<halden::BaseProcessor*> (processor.get()))
        base->seedVaryRandom (kRenderVarySeed);
    if (options.seedGiven)
        if (auto* tape = dynamic_cast<spoolwane::Spoolwane*> (processor.get()))
            tape->seedTapeRandom (options.seed);

    if (options.listPresets)
    {
        result.summary = describePresets (*processor);
        return result;
    }

    // Every check comes before the first byte is written.
    CheckedJob job;
    if (auto error = checkJob (options, job); ! error.empty())
        return fail (error);

    if (auto error = configureProcessor (*processor, { options.statePath, options.presetName, options.settings }); ! error.empty())
        return fail (error);
    std::vector<AutomationEvent> automation;
    if (auto error = planAutomation (options, job.source, automation); ! error.empty())
        return fail (error);
    if (auto error = saveRequested (*processor, options, job, result); ! error.empty())
        return fail (error);
    if (! options.rendersAudio())
        return result;

    RenderedAudio rendered;
    if (auto error = renderAudio (*processor, options, job, automation, progress, rendered); ! error.empty())
        return fail (error);
    reportRender (options, job, rendered, result);
    return result;
}

} // namespace spoolwane::render
