#include "Renderer.h"

#include "AudioOutput.h"
#include "EndingHint.h"
#include "InputSource.h"
#include "InterruptCleanup.h"
#include "OutputFormat.h"
#include "OutputTarget.h"
#include "ProcessorSetup.h"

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

juce::File resolve (const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path));
}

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

// A state file holds JUCE's binary state wrapper; anything else already at
// that path (an audio file, a document) is the user's and is not replaced.
bool holdsAStateOrNothing (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() == 0)
        return true;
    char magic[4] {};
    auto stream = file.createInputStream();
    return stream != nullptr && stream->read (magic, 4) == 4 && std::memcmp (magic, "VC2!", 4) == 0;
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

} // namespace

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
    InputSource source;
    OutputTarget output, state;
    OutputFormat outputFormat;

    if (options.rendersAudio())
    {
        if (auto error = openInput (options, source); ! error.empty())
            return fail (error);
        output.standardOutput = options.outputPath == "-";
        if (! output.standardOutput)
            if (auto error = resolveOutputTarget (resolve (options.outputPath), "output", output); ! error.empty())
                return fail (error);
        const auto extension = options.formatExtension.empty() ? output.requested.getFileExtension().toStdString()
                                                               : options.formatExtension;
        if (auto error = chooseOutputFormat (extension, options.bits, options.quality,
                                             options.noDither, outputFormat);
            ! error.empty())
            return fail (error + ": " + output.name());
        if (! options.demo && ! output.standardOutput && options.inputPath != "-" && canonicalPath (output.real) == canonicalPath (resolve (options.inputPath)))
            return fail ("output would overwrite the input: " + output.requested.getFullPathName().toStdString());
    }

    if (! options.saveStatePath.empty())
    {
        if (auto error = resolveOutputTarget (resolve (options.saveStatePath), "state file", state); ! error.empty())
            return fail (error);
        const auto statePath = canonicalPath (state.real);
        // The --state file may be updated: it is read whole before anything is written.
        if ((options.rendersAudio() && ! output.standardOutput && statePath == canonicalPath (output.real))
            || (! options.inputPath.empty() && options.inputPath != "-" && statePath == canonicalPath (resolve (options.inputPath))))
            return fail ("--save-state must name a file of its own: " + state.requested.getFullPathName().toStdString());
        if (! holdsAStateOrNothing (state.real))
            return fail ("--save-state would replace a file that is not a saved state: "
                         + state.requested.getFullPathName().toStdString());
    }

    if (auto error = configureProcessor (*processor, { options.statePath, options.presetName, options.settings }); ! error.empty())
        return fail (error);

    std::vector<AutomationEvent> automation;
    if (auto error = planAutomation (options, source, automation); ! error.empty())
        return fail (error);

    if (! options.saveStatePath.empty())
    {
        if (auto error = writeState (*processor, state); ! error.empty())
            return fail (error);
        result.summary += "Saved state to " + state.requested.getFullPathName().toStdString() + "\n";
    }

    if (! options.savePresetName.empty())
    {
        auto* base = dynamic_cast<halden::BaseProcessor*> (processor.get());
        const auto file = base != nullptr ? base->getUserPresetFile (options.savePresetName, options.presetCategory) : juce::File();
        if (file == juce::File())
            return fail ("--save-preset '" + options.savePresetName + "' leaves nothing a file name may hold");
        if (auto saved = base->saveUserPreset (options.savePresetName, options.presetCategory); saved.failed())
            return fail ("cannot save preset " + file.getFullPathName().toStdString() + ": " + saved.getErrorMessage().toStdString());
        result.summary += "Saved preset '" + options.savePresetName + "' to " + file.getFullPathName().toStdString() + "\n";
        if (tools::isFactoryPresetName (*processor, options.savePresetName))
            result.warning = "a factory preset has the name '" + options.savePresetName + "'; --preset picks the factory one";
    }

    if (! options.rendersAudio())
        return result;

    // A mono file is played into a mono-in/stereo-out layout, as a host would.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (source.numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    if (! processor->setBusesLayout (layout))
        return fail ("the processor refuses a " + std::to_string (source.numChannels) + "-channel input");

    const int blockSize = options.blockSize;
    processor->setNonRealtime (true);
    processor->setRateAndBufferSizeDetails (source.sampleRateHz, blockSize);
    processor->prepareToPlay (source.sampleRateHz, blockSize);

    const juce::int64 latency = juce::jmax (0, processor->getLatencySamples());
    const double tailSeconds = processor->getTailLengthSeconds();
    const juce::int64 tail = std::isfinite (tailSeconds) && tailSeconds > 0.0
                                 ? (juce::int64) std::ceil (tailSeconds * source.sampleRateHz) : 0;
    // Run long enough that the last input sample and the tail reach the output;
    // what --tail adds past that is trimmed back while it is silence.
    const juce::int64 untrimmedSamples = source.lengthSamples + latency + tail;
    const juce::int64 totalSamples = untrimmedSamples + std::llround (options.tailSeconds * source.sampleRateHz);
    const juce::int64 skip = options.keepLatency ? 0 : latency;

    AudioOutput writer (output, outputFormat);
    const SoundMetadata noMetadata;
    if (auto error = writer.open (source.sampleRateHz, totalSamples - skip, options.stripMetadata ? noMetadata : source.metadata,
                                  options.keepLatency ? latency : 0,
                                  options.seedGiven ? options.seed ^ kRenderDitherSeed : kRenderDitherSeed);
        ! error.empty())
        return fail (error);

    juce::AudioBuffer<float> buffer (kOutputChannels, blockSize);
    juce::MidiBuffer midi;
    bool writeFailed = false;
    EndLevel endLevel (source.sampleRateHz);
    std::size_t nextEvent = 0;
    // Every parameter acts after the tape's delay, so a change made at
    // processing sample p is first heard at p minus the latency once that is
    // compensated: a time on the input's timeline is processed that much later.
    const auto eventSample = [&automation, latency] (std::size_t i) { return automation[i].sample + latency; };

    for (juce::int64 pos = 0; pos < totalSamples && ! writeFailed; pos += blockSize)
    {
        const int n = (int) juce::jmin ((juce::int64) blockSize, totalSamples - pos);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), kOutputChannels, n);
        block.clear();

        const juce::int64 available = juce::jlimit ((juce::int64) 0, (juce::int64) n, source.lengthSamples - pos);
        if (available > 0)
            source.read (block, pos, (int) available);

        // Automation lands on its exact sample: the block is split there and
        // the setting applied between the pieces, as a host would.
        for (int done = 0; done < n;)
        {
            while (nextEvent < automation.size() && eventSample (nextEvent) <= pos + done)
                applySetting (*processor, automation[nextEvent++].setting);
            int end = n;
            if (nextEvent < automation.size() && eventSample (nextEvent) < pos + n)
                end = (int) (eventSample (nextEvent) - pos);
            juce::AudioBuffer<float> piece (block.getArrayOfWritePointers(), kOutputChannels, done, end - done);
            midi.clear();
            processor->processBlock (piece, midi);
            done = end;
        }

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

    const auto hint = endingHint (*processor, endLevel);
    processor->releaseResources();
    if (auto error = writer.commit(); ! error.empty())
        return fail (error);

    // What was really written: a coded file's rate is what it came to.
    juce::String written = outputFormat.description;
    const double writtenSeconds = (double) writer.framesWritten() / source.sampleRateHz;
    if (outputFormat.lossy && writtenSeconds > 0.0)
        written << ", " << juce::roundToInt ((double) writer.bytesWritten() * 8.0 / 1000.0 / writtenSeconds) << " kbit/s";
    if (! writer.metadataWritten().empty())
        written << ", " << writer.metadataWritten();
    juce::String summary;
    summary << "Rendered " << source.description << " -> " << output.name() << " (" << kOutputChannels
            << " ch, " << source.sampleRateHz << " Hz, " << written << ", "
            << secondsText (writer.framesWritten(), source.sampleRateHz) << ", latency " << latency << " samples "
            << (options.keepLatency ? "kept" : "compensated") << (options.seedGiven ? ", seed " + juce::String (options.seed) : juce::String())
            << ")\n";
    if (source.truncatedFrom > 0)
        summary << "Input was cut short: rendered the " << secondsText (source.lengthSamples, source.sampleRateHz)
                << " that are there of " << secondsText (source.truncatedFrom, source.sampleRateHz) << " announced\n";
    else if (source.truncatedFrom < 0)
        summary << "Input was cut short: rendered the " << secondsText (source.lengthSamples, source.sampleRateHz)
                << " that are there; its end is missing\n";
    result.summary += summary.toStdString();

    if (writer.clippedSamples() > 0)
        result.warning = std::to_string (writer.clippedSamples()) + " samples clipped at full scale (peak "
                         + juce::String::formatted ("%+.1f", juce::Decibels::gainToDecibels (writer.clipPeak())).toStdString()
                         + " dBFS); use --float or a lower 'output'";
    result.hint = hint;
    return result;
}

} // namespace spoolwane::render
