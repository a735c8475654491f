#pragma once

// An open libsndfile handle that closes itself, and what the tools ask of
// any sound file through it: its log (libsndfile's own account of what it
// found in the file) and the bytes one frame of it takes.

#include <sndfile.h>

#include <memory>
#include <string>

namespace spoolwane::render
{

struct SoundFileCloser
{
    void operator() (SNDFILE* file) const noexcept { sf_close (file); }
};
using SoundFileHandle = std::unique_ptr<SNDFILE, SoundFileCloser>;

// libsndfile's account of reading the header (and everything read since).
std::string soundFileLog (SNDFILE* file);

// Bytes per frame for uncompressed sample formats; 0 for coded ones
// (FLAC, Vorbis, ADPCM, ...), whose length in bytes says nothing exact.
int bytesPerFrame (const SF_INFO& info);

} // namespace spoolwane::render
