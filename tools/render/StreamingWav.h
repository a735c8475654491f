#pragma once

// A WAV written by a streaming recorder that never came back to fill in its
// sizes says its data chunk holds 0 bytes (some say 0xFFFFFFFF, which
// libsndfile already reads to the end of the file). Such a file is read as
// if it said 0xFFFFFFFF: the audio is everything after the chunk header.

#include <sndfile.h>

#include <memory>
#include <string>
#include <vector>

namespace spoolwane::render
{

// Where the 'data' chunk's size field is, when it says 0 and bytes follow;
// -1 otherwise (not a RIFF WAVE, a real size, or nothing after it).
// `header` is the start of the file, `fileBytes` its whole length.
sf_count_t zeroDataSizeAt (const std::vector<char>& header, sf_count_t fileBytes);

// The file at `path` through libsndfile's virtual I/O, with the four bytes
// at `patchAt` read as 0xFF. Null when the file cannot be opened.
class PatchedFileIo
{
public:
    static std::unique_ptr<PatchedFileIo> open (const std::string& path, sf_count_t patchAt);
    ~PatchedFileIo();

    static SF_VIRTUAL_IO& callbacks();

private:
    PatchedFileIo (int descriptor, sf_count_t bytes, sf_count_t patch) : fd (descriptor), length (bytes), patchAt (patch) {}
    sf_count_t read (void* dest, sf_count_t count);

    int fd;
    sf_count_t length, patchAt, position = 0;
};

} // namespace spoolwane::render
