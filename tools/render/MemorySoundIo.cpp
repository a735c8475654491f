/*
 * Lets libsndfile treat a growing byte vector as a seekable file, and moves whole streams between
 * descriptors and memory. The callbacks find their object through the user pointer and forward to
 * seek, read and write, which share one position.
 */
#include "MemorySoundIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace spoolwane::render
{

sf_count_t MemorySoundIo::seek (sf_count_t offset, int whence)
{
    // Any whence other than SEEK_CUR and SEEK_END counts from the start. A target before byte 0 is
    // refused and leaves position unchanged; one past the end is allowed.
    const sf_count_t base = whence == SEEK_CUR ? position : whence == SEEK_END ? (sf_count_t) bytes.size() : 0;
    if (base + offset < 0)
        return -1;
    position = base + offset;
    return position;
}

sf_count_t MemorySoundIo::read (void* dest, sf_count_t count)
{
    // With 10 bytes and position 8, a request for 4 gives 2; from beyond the end it gives 0. count
    // must not be negative, as clamp needs ordered bounds.
    const auto available = std::clamp ((sf_count_t) bytes.size() - position, (sf_count_t) 0, count);
    if (available > 0)
        std::memcpy (dest, bytes.data() + position, (size_t) available);
    position += available;
    return available;
}

sf_count_t MemorySoundIo::write (const void* data, sf_count_t count)
{
    // Grows only when the write passes the end, so going back to finish a header keeps the audio
    // behind it. A gap left by seeking past the end is filled with zeros.
    if ((sf_count_t) bytes.size() < position + count)
        bytes.resize ((size_t) (position + count));
    std::memcpy (bytes.data() + position, data, (size_t) count);
    position += count;
    return count;
}

SF_VIRTUAL_IO& MemorySoundIo::callbacks()
{
    // One table serves all instances, since it holds no object of its own.
    static SF_VIRTUAL_IO io {
        [] (void* self) -> sf_count_t { return (sf_count_t) static_cast<MemorySoundIo*> (self)->bytes.size(); },
        [] (sf_count_t offset, int whence, void* self) { return static_cast<MemorySoundIo*> (self)->seek (offset, whence); },
        [] (void* dest, sf_count_t count, void* self) { return static_cast<MemorySoundIo*> (self)->read (dest, count); },
        [] (const void* data, sf_count_t count, void* self) { return static_cast<MemorySoundIo*> (self)->write (data, count); },
        [] (void* self) -> sf_count_t { return static_cast<MemorySoundIo*> (self)->position; },
    };
    return io;
}

std::string readAll (int fd, std::vector<char>& result)
{
    char chunk[1 << 16];
    for (;;)
    {
        const auto got = ::read (fd, chunk, sizeof (chunk));
        if (got == 0)
            return {};
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return std::strerror (errno);
        }
        // Appends, so bytes already in result stay, and after an error it holds what arrived
        // before.
        result.insert (result.end(), chunk, chunk + got);
    }
}

std::string writeAll (int fd, const std::vector<char>& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const auto wrote = ::write (fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0)
        {
            if (errno == EINTR)
                continue;
            return std::strerror (errno);
        }
        // A pipe may take only part of the bytes; the next round continues from there.
        done += (size_t) wrote;
    }
    return {};
}

} // namespace spoolwane::render
