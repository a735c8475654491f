#include "pq/files/FileDescriptorIo.h"

#include <cerrno>
#include <cstring>

#if JUCE_WINDOWS
 #include <io.h>
#else
 #include <unistd.h>
#endif

namespace pq::fdio
{
namespace
{
// A single call moves at most this much, so the count fits every platform's
// return type.
constexpr size_t kMaxChunkBytes = 1u << 30;
} // namespace

int writeFully (int fd, const void* data, size_t numBytes, juce::int64 offset)
{
    auto* bytes = static_cast<const char*> (data);
    while (numBytes > 0)
    {
        const auto chunk = juce::jmin (numBytes, kMaxChunkBytes);
#if JUCE_WINDOWS
        if (_lseeki64 (fd, offset, SEEK_SET) < 0)
            return errno;
        const auto written = (juce::int64) _write (fd, bytes, (unsigned int) chunk);
#else
        const auto written = (juce::int64) ::pwrite (fd, bytes, chunk, (off_t) offset);
#endif
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write that moved nothing will not move anything on the next try either.
        if (written == 0)
            return ENOSPC;
        bytes += written;
        offset += written;
        numBytes -= (size_t) written;
    }
    return 0;
}

int readFully (int fd, void* dest, size_t numBytes, juce::int64 offset)
{
    auto* bytes = static_cast<char*> (dest);
    while (numBytes > 0)
    {
        const auto chunk = juce::jmin (numBytes, kMaxChunkBytes);
#if JUCE_WINDOWS
        if (_lseeki64 (fd, offset, SEEK_SET) < 0)
            return errno;
        const auto got = (juce::int64) _read (fd, bytes, (unsigned int) chunk);
#else
        const auto got = (juce::int64) ::pread (fd, bytes, chunk, (off_t) offset);
#endif
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return EIO; // the caller asked for bytes the file does not hold
        bytes += got;
        offset += got;
        numBytes -= (size_t) got;
    }
    return 0;
}

int syncToDisk (int fd)
{
#if JUCE_WINDOWS
    return _commit (fd) == 0 ? 0 : errno;
#else
    while (::fsync (fd) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
#endif
}

int closeDescriptor (int fd)
{
#if JUCE_WINDOWS
    return _close (fd) == 0 ? 0 : errno;
#else
    // After an interrupted close the descriptor is gone on Linux; retrying
    // could close one another thread has just opened.
    return ::close (fd) == 0 || errno == EINTR ? 0 : errno;
#endif
}

juce::String describeError (int errorNumber)
{
    return juce::String (std::strerror (errorNumber));
}
} // namespace pq::fdio
