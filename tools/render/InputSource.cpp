#include "InputSource.h"

#include "DemoSignal.h"
#include "InputLength.h"
#include "ReadableFile.h"

namespace spoolwane::render
{

std::string openInput (const RenderOptions& options, juce::AudioFormatManager& formats,
                       std::unique_ptr<juce::AudioFormatReader>& reader, InputSource& source)
{
    if (options.demo)
    {
        auto demo = std::make_shared<tools::DemoSignal> (tools::makeDemoSignal());
        source.numChannels = 2;
        source.sampleRateHz = demo->sampleRateHz;
        source.lengthSamples = (juce::int64) demo->left.size();
        source.description = "built-in demo";
        source.read = [demo] (juce::AudioBuffer<float>& dest, juce::int64 start, int n) {
            dest.copyFrom (0, 0, demo->left.data() + start, n);
            dest.copyFrom (1, 0, demo->right.data() + start, n);
        };
        return {};
    }

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (options.inputPath));
    const auto path = file.getFullPathName().toStdString();
    if (auto why = tools::whyUnreadable (path, "input"); ! why.empty())
        return why;

    // JUCE's readers are handed a stream that must exist: one that failed to
    // open is refused here, with the system's reason, never passed on.
    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (! stream->openedOk())
        return "cannot open input " + path + ": " + stream->getStatus().getErrorMessage().toStdString();
    auto detector = std::make_unique<ShortReadDetector> (std::move (stream));
    auto* shortReads = detector.get();
    reader.reset (formats.createReaderFor (std::move (detector)));
    if (reader == nullptr)
        return "cannot read input file (not WAV, AIFF, FLAC or Ogg Vorbis, or damaged): " + path;
    if (reader->numChannels < 1 || reader->numChannels > 2)
        return "input has " + std::to_string (reader->numChannels) + " channels; only mono and stereo are supported: " + path;
    if (! (reader->sampleRate > 0.0) || reader->lengthInSamples < 0)
        return "input file has no valid sample rate or length: " + path;

    auto* r = reader.get();
    const auto announced = r->lengthInSamples;
    auto present = countReadableFrames (*r, *shortReads);
    if (r->getFormatName().startsWith ("FLAC"))
        present = juce::jmin (present, juce::jmax ((juce::int64) 0, countFlacFrames (file)));
    if (present < announced)
    {
        const auto seconds = [r] (juce::int64 n) { return juce::String ((double) n / r->sampleRate, 3).toStdString() + " s"; };
        if (! options.allowTruncated)
            return "input ends early: " + std::to_string (present) + " of " + std::to_string (announced)
                   + " samples are there (" + seconds (present) + " of " + seconds (announced)
                   + "); damaged or cut short, --allow-truncated renders what is there: " + path;
        source.truncatedFrom = announced;
    }

    source.numChannels = (int) r->numChannels;
    source.sampleRateHz = r->sampleRate;
    source.lengthSamples = present;
    source.description = path;
    source.read = [r] (juce::AudioBuffer<float>& dest, juce::int64 start, int n) {
        r->read (&dest, 0, n, start, true, r->numChannels > 1);
    };
    return {};
}

} // namespace spoolwane::render
