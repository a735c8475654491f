/*
 * Finds the zero data size in a streamed WAV's header and serves the file to libsndfile as if that
 * size were 0xFFFFFFFF. zeroDataSizeAt yields an offset of the kind PatchedFileIo::open takes as
 * patchAt. The callbacks get the object as their user pointer; seek and read both move its one
 * cursor, position, and the file on disk is never written.
 */
#include "StreamingWav.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spoolwane::render
{

namespace
{
constexpr int kSizeFieldBytes = 4;

// Goes through unsigned char because a plain char may be signed, and a byte such as 0x80 would
// then spill ones into the higher bits.
std::uint32_t littleEndian32 (const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*> (bytes);
    return (std::uint32_t) b[0] | (std::uint32_t) b[1] << 8 | (std::uint32_t) b[2] << 16 | (std::uint32_t) b[3] << 24;
}
} // namespace

// With a 16-byte chunk at 12, the next starts at 12 + 8 + 16 = 36. If that is "data", its size
// field is at 40, returned only when the file is longer than 44 bytes.
sf_count_t zeroDataSizeAt (const std::vector<char>& header, sf_count_t fileBytes)
{
    if (header.size() < 12 || std::memcmp (header.data(), "RIFF", 4) != 0 || std::memcmp (header.data() + 8, "WAVE", 4) != 0)
        return -1;
    // The chunks before the audio: each an ID, a size and its bytes, padded to even.
    for (size_t at = 12; at + 8 <= header.size();)
    {
        const auto size = littleEndian32 (header.data() + at + 4);
        if (std::memcmp (header.data() + at, "data", 4) == 0)
            return size == 0 && fileBytes > (sf_count_t) at + 8 ? (sf_count_t) at + 4 : -1;
        at += 8 + (size_t) size + (size & 1u);
    }
    // Also reached when the data chunk starts beyond the bytes given in header.
    return -1;
}

std::unique_ptr<PatchedFileIo> PatchedFileIo::open (const std::string& path, sf_count_t patchAt)
{
    const int fd = ::open (path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat (fd, &info) != 0)
    {
        if (fd >= 0)
            ::close (fd);
        return nullptr;
    }
    // The object owns fd from here on and closes it in its destructor. The length is fixed now, so
    // later growth of the file goes unseen.
    return std::unique_ptr<PatchedFileIo> (new PatchedFileIo (fd, (sf_count_t) info.st_size, patchAt));
}

PatchedFileIo::~PatchedFileIo()
{
    ::close (fd);
}

sf_count_t PatchedFileIo::read (void* dest, sf_count_t count)
{
    // pread takes its offset from position and leaves the descriptor's own offset alone. An error
    // and the end of the file both come back as 0.
    const auto got = ::pread (fd, dest, (size_t) std::max<sf_count_t> (0, count), (off_t) position);
    if (got <= 0)
        return 0;
    // The size field, wherever this read overlaps it, reads as "unknown".
    const auto from = std::max (position, patchAt), to = std::min (position + (sf_count_t) got, patchAt + kSizeFieldBytes);
    // With patchAt 40, ten bytes read from 38 have dest[2] to dest[5] overwritten. Without an
    // overlap, from is not below to and the loop does nothing.
    for (auto at = from; at < to; ++at)
        static_cast<char*> (dest)[at - position] = (char) 0xFF;
    position += got;
    return got;
}

SF_VIRTUAL_IO& PatchedFileIo::callbacks()
{
    // One table serves every object, as all state arrives through self. The order is libsndfile's:
    // length, seek, read, write, tell.
    static SF_VIRTUAL_IO io {
        [] (void* self) { return static_cast<PatchedFileIo*> (self)->length; },
        [] (sf_count_t offset, int whence, void* self) -> sf_count_t {
            auto* file = static_cast<PatchedFileIo*> (self);
            const auto base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->length : 0;
            if (base + offset < 0)
                return -1;
            // A position past the end is accepted; the next read there returns 0.
            return file->position = base + offset;
        },
        [] (void* dest, sf_count_t count, void* self) { return static_cast<PatchedFileIo*> (self)->read (dest, count); },
        [] (const void*, sf_count_t, void*) -> sf_count_t { return 0; },
        [] (void* self) { return static_cast<PatchedFileIo*> (self)->position; },
    };
    return io;
}

} // namespace spoolwane::render
