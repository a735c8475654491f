#include "InputLength.h"

#include <FLAC/stream_decoder.h>

namespace spoolwane::render
{

namespace
{

// Whether the frame at `index` reads back from the file itself, not from padding.
bool frameIsPresent (juce::AudioFormatReader& reader, ShortReadDetector& detector, juce::int64 index)
{
    juce::AudioBuffer<float> probe ((int) reader.numChannels, 1);
    detector.reset();
    reader.read (&probe, 0, 1, index, true, reader.numChannels > 1);
    return ! detector.sawShortRead();
}

} // namespace

juce::int64 countReadableFrames (juce::AudioFormatReader& reader, ShortReadDetector& detector)
{
    const auto length = reader.lengthInSamples;
    const bool uncompressed = reader.getFormatName().startsWith ("WAV") || reader.getFormatName().startsWith ("AIFF");
    if (! uncompressed || length <= 0 || frameIsPresent (reader, detector, length - 1))
        return length;

    // Frames are present up to some point and padding after it: find that point.
    juce::int64 present = 0, missing = length - 1;
    while (missing - present > 1)
    {
        const auto middle = present + (missing - present) / 2;
        (frameIsPresent (reader, detector, middle) ? present : missing) = middle;
    }
    return frameIsPresent (reader, detector, present) ? present + 1 : 0;
}

juce::int64 countFlacFrames (const juce::File& file)
{
    struct Counter
    {
        juce::int64 frames = 0;
    } counter;

    const auto onWrite = [] (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const*,
                             void* context) -> FLAC__StreamDecoderWriteStatus {
        static_cast<Counter*> (context)->frames += frame->header.blocksize;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    };
    // A damaged frame is skipped by the decoder; it simply delivers fewer frames.
    const auto onError = [] (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {};

    auto* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return -1;
    juce::int64 result = -1;
    if (FLAC__stream_decoder_init_file (decoder, file.getFullPathName().toRawUTF8(), onWrite, nullptr, onError, &counter)
        == FLAC__STREAM_DECODER_INIT_STATUS_OK)
    {
        FLAC__stream_decoder_process_until_end_of_stream (decoder);
        result = counter.frames;
    }
    FLAC__stream_decoder_delete (decoder);
    return result;
}

} // namespace spoolwane::render
