#pragma once

// libsndfile's virtual I/O onto bytes in memory: standard input read whole
// (a pipe cannot seek, and formats such as FLAC need to), and a file for
// standard output built whole before its first byte goes out, so a reader
// never gets half a file and headers can still be finished at the end.

#include <sndfile.h>

#include <string>
#include <vector>

namespace spoolwane::render
{

class MemorySoundIo
{
public:
    MemorySoundIo() = default;
    explicit MemorySoundIo (std::vector<char> contents) : bytes (std::move (contents)) {}

    // The callbacks, with `this` as their user data.
    static SF_VIRTUAL_IO& callbacks();

    const std::vector<char>& contents() const noexcept { return bytes; }

private:
    sf_count_t seek (sf_count_t offset, int whence);
    sf_count_t read (void* dest, sf_count_t count);
    sf_count_t write (const void* data, sf_count_t count);

    std::vector<char> bytes;
    sf_count_t position = 0;
};

// Reads all of a descriptor (standard input) into memory. Empty string or
// the system's reason.
std::string readAll (int fd, std::vector<char>& result);

// Writes all of `bytes` to a descriptor (standard output), which may be a pipe.
std::string writeAll (int fd, const std::vector<char>& bytes);

} // namespace spoolwane::render
