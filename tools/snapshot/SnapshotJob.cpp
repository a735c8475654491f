/*
 * Turns one set of options into one PNG, either the plugin's editor after some seconds of the demo
 * or the plot of the machine profiles. runSnapshotJob checks the output path first, then hands
 * over to drawEditor or drawProfiles. drawEditor depends on its order: configure, prepare, open
 * the editor, play, let messages run, draw, then take things down. Each failure comes back as the
 * error text of a JobResult, with the summary left empty.
 */
#include "SnapshotJob.h"

#include "AnimatedTree.h"
#include "DemoPlayback.h"
#include "DemoSignal.h"
#include "ProcessorSetup.h"
#include "ProfilePlot.h"

#include "halden/BaseProcessor.h"
#include "pq/files/ReplacementFile.h"
#include "pq/look/Snapshot.h"

#include <memory>

// The factory function of a JUCE plugin. It returns a new processor that the caller owns, hence
// the unique_ptr in drawEditor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace spoolwane::snapshot
{

namespace
{

// The renderer's seed: the same command line always gives the same picture.
constexpr juce::uint32 kVarySeed = 0x2545F491u;

// Lets the editor's timers and pending updates run for a moment, as a window
// would between frames, so controls that follow their parameters from a timer
// show the values the audio ended with. Kept shorter than the displays'
// fallback timeout, so only the synthetic clock moves them.
void settleMessages (int milliseconds)
{
    // Ends the dispatch loop from inside it: the timer's callback runs as a message on this same
    // thread.
    struct Stop final : juce::Timer
    {
        void timerCallback() override
        {
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }
    } stop;
    // The timer has to be running first, since runDispatchLoop blocks until something stops it.
    stop.startTimer (milliseconds);
    juce::MessageManager::getInstance()->runDispatchLoop();
}

constexpr int kSettleMilliseconds = 150;

// Returns an empty string when nothing stands in the way. Running it before any drawing means a
// bad path fails at once rather than after the whole playback.
std::string checkOutput (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    if (file.isDirectory())
        return "output is a folder: " + path;
    if (! file.getParentDirectory().isDirectory())
        return "output folder does not exist: " + file.getParentDirectory().getFullPathName().toStdString();
    if (pq::ReplacementFile::isReadOnly (file))
        return "output is read-only: " + path;
    return {};
}

juce::String pixelsText (const juce::Image& image)
{
    return juce::String (image.getWidth()) + " x " + juce::String (image.getHeight()) + " pixels";
}

JobResult drawEditor (const SnapshotOptions& options, const juce::File& output)
{
    JobResult result;
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    if (processor == nullptr)
        return { "could not create the processor", {} };
    // A processor of another type simply goes unseeded.
    if (auto* base = dynamic_cast<halden::BaseProcessor*> (processor.get()))
        base->seedVaryRandom (kVarySeed);

    if (auto error = tools::configureProcessor (*processor, { options.statePath, options.presetName, options.settings });
        ! error.empty())
        return { error, {} };
    // playDemo makes its own length check, but this one fails before anything is prepared or an
    // editor is opened. The tolerance admits a length that differs only by rounding.
    if (options.seconds > demoLengthSeconds() + 1.0e-9)
        return { "--seconds " + juce::String (options.seconds).toStdString() + " is past the end of the demo ("
                     + juce::String (demoLengthSeconds(), 1).toStdString() + " s)",
                 {} };

    // playDemo passes two-channel blocks, so the processor has to accept stereo in and out.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    if (! processor->setBusesLayout (layout))
        return { "the processor refuses a stereo layout", {} };
    processor->setNonRealtime (true);
    // prepareToPlay does not record the rate and block size in the JUCE base class; without this
    // call getSampleRate() would not report the demo's rate.
    processor->setRateAndBufferSizeDetails (tools::kDemoSampleRateHz, kHostBlockSize);
    processor->prepareToPlay (tools::kDemoSampleRateHz, kHostBlockSize);

    // The editor is open while the audio plays, as in a host, so its displays
    // gather the history they show.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    // On this and later early returns the editor is destroyed before the processor, because it was
    // declared after it.
    if (editor == nullptr || editor->getWidth() <= 0 || editor->getHeight() <= 0)
        return { "the processor gave no editor to draw", {} };

    // Overwritten at each tick, so the summary gives the count at the last one, or 0 if playback
    // was too short for a tick.
    int displays = 0;
    const auto error = playDemo (*processor, { options.seconds, options.stopAt },
                                 [&] (double seconds) { displays = tickAnimatedComponents (*editor, seconds); });
    if (! error.empty())
        return { error, {} };

    // Needed after playback because playDemo never returns to the message loop, so timers have had
    // no chance to run.
    settleMessages (kSettleMilliseconds);
    const auto image = pq::renderSnapshot (*editor, options.scale);
    // Read now because the summary needs the size after the editor is gone.
    const auto width = editor->getWidth(), height = editor->getHeight();
    // An editor refers to its processor and must go first. The picture is already in image.
    editor.reset();
    processor->releaseResources();

    if (auto written = pq::writePng (image, output); written.failed())
        return { "cannot write picture " + output.getFullPathName().toStdString() + ": "
                     + written.getErrorMessage().toStdString(),
                 {} };

    juce::String summary;
    summary << "Wrote the editor (" << width << " x " << height << " at scale " << options.scale << ", "
            << pixelsText (image) << ") after " << options.seconds << " s of the demo";
    if (options.stopAt)
        summary << ", motor off at " << *options.stopAt << " s";
    summary << ", " << displays << (displays == 1 ? " live display" : " live displays") << " -> "
            << output.getFullPathName() << "\n";
    result.summary = summary.toStdString();
    return result;
}

// Needs no processor or playback: only the scale and the output path matter here.
JobResult drawProfiles (const SnapshotOptions& options, const juce::File& output)
{
    const ProfileResponses responses;
    const auto image = drawProfilePlot (responses, options.scale);
    if (auto written = pq::writePng (image, output); written.failed())
        return { "cannot write picture " + output.getFullPathName().toStdString() + ": "
                     + written.getErrorMessage().toStdString(),
                 {} };
    return { {}, "Wrote the machine profiles (" + pixelsText (image).toStdString() + ") -> "
                     + output.getFullPathName().toStdString() + "\n" };
}

} // namespace

JobResult runSnapshotJob (const SnapshotOptions& options)
{
    // A relative path is taken from the working directory; an absolute one is used as it is.
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (options.outputPath));
    if (auto error = checkOutput (output); ! error.empty())
        return { error, {} };
    return options.profiles ? drawProfiles (options, output) : drawEditor (options, output);
}

} // namespace spoolwane::snapshot
