/*
 * All five libsndfile callbacks share two numbers: the offset of the next transfer and the
 * furthest byte written. Seeking changes only the offset; the stream itself is moved later, by the
 * write that needs it. Reads bypass the stream and go through the ReplacementFile. After finish()
 * reads and writes return 0.
 */
#include "ReplacementSoundIo.h"

#include <cstring>

namespace spoolwane::render
{

ReplacementSoundIo::ReplacementSoundIo (pq::ReplacementFile& fileToWrite)
    : file (fileToWrite), stream (fileToWrite.createStream())
{
}

void ReplacementSoundIo::finish()
{
    stream.reset();
}

sf_count_t ReplacementSoundIo::seek (sf_count_t offset, int whence)
{
    const sf_count_t base = whence == SEEK_CUR ? position : whence == SEEK_END ? end : 0;
    // A refused seek leaves the position as it was; seeking past the end is accepted, and the
    // length grows only on a write.
    if (base + offset < 0)
        return -1;
    position = base + offset;
    return position;
}

sf_count_t ReplacementSoundIo::read (void* dest, sf_count_t count)
{
    // Encoders read back only what they wrote (headers to update); the
    // stream's buffer must reach the file before that.
    const sf_count_t available = juce::jlimit ((sf_count_t) 0, count, end - position);
    // With end 44 and position 40, a request for 16 bytes gets 4; a position past the end gets 0.
    if (available == 0 || stream == nullptr)
        return 0;
    stream->flush();
    if (file.readBack (position, dest, (size_t) available).failed())
        return 0;
    position += available;
    return available;
}

sf_count_t ReplacementSoundIo::write (const void* data, sf_count_t count)
{
    if (stream == nullptr)
        return 0;
    // Seeks and reads change only the position, so the stream may be elsewhere.
    if (stream->getPosition() != position && ! stream->setPosition (position))
        return 0;
    // A failure is noted by the stream and named when the file is committed.
    if (! stream->write (data, (size_t) count))
        return 0;
    position += count;
    // Rewriting 44 header bytes at 0 in a 1000-byte file keeps the length at 1000.
    end = juce::jmax (end, position);
    return count;
}

SF_VIRTUAL_IO& ReplacementSoundIo::callbacks()
{
    static SF_VIRTUAL_IO io {
        [] (void* self) -> sf_count_t { return static_cast<ReplacementSoundIo*> (self)->end; },
        [] (sf_count_t offset, int whence, void* self) { return static_cast<ReplacementSoundIo*> (self)->seek (offset, whence); },
        [] (void* dest, sf_count_t count, void* self) { return static_cast<ReplacementSoundIo*> (self)->read (dest, count); },
        [] (const void* data, sf_count_t count, void* self) { return static_cast<ReplacementSoundIo*> (self)->write (data, count); },
        [] (void* self) -> sf_count_t { return static_cast<ReplacementSoundIo*> (self)->position; },
    };
    return io;
}

} // namespace spoolwane::render
