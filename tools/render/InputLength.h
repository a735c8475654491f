#pragma once

// A damaged or cut-short file still announces its full length in its header,
// and JUCE's readers pad the missing part with silence. These helpers find
// how much audio a file really holds, so a render can refuse to pass off
// padding as audio.

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace spoolwane::render
{

// An input stream that remembers whether a read came back short of what was
// asked. Uncompressed readers ask for exactly the bytes of the samples they
// need, so a short read means the data ends there.
class ShortReadDetector : public juce::InputStream
{
public:
    explicit ShortReadDetector (std::unique_ptr<juce::InputStream> source) : inner (std::move (source)) {}

    bool sawShortRead() const noexcept { return shortRead; }
    void reset() noexcept { shortRead = false; }

    juce::int64 getTotalLength() override { return inner->getTotalLength(); }
    bool isExhausted() override { return inner->isExhausted(); }
    juce::int64 getPosition() override { return inner->getPosition(); }
    bool setPosition (juce::int64 pos) override { return inner->setPosition (pos); }

    int read (void* dest, int numBytes) override
    {
        const int got = inner->read (dest, numBytes);
        shortRead = shortRead || got < numBytes;
        return got;
    }

private:
    std::unique_ptr<juce::InputStream> inner;
    bool shortRead = false;
};

// The number of sample frames `reader` really delivers: its announced length,
// or less when the data ends early. `detector` must be the stream `reader`
// reads from. Works for uncompressed formats (WAV, AIFF); for others it
// returns the announced length.
juce::int64 countReadableFrames (juce::AudioFormatReader& reader, ShortReadDetector& detector);

// The number of sample frames a FLAC file decodes to, or -1 when it cannot be
// decoded at all. A file cut short decodes to fewer frames than it announces.
juce::int64 countFlacFrames (const juce::File& file);

} // namespace spoolwane::render
