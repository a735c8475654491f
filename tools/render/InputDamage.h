#pragma once

// Whether a file holds less audio than it announces. libsndfile reads what
// is there and says in its log what the header promised: a chunk line such as
// "data : 72000 (should be 36006)", or for Ogg "File ended unexpectedly
// without an End-Of-Stream flag set". Coded formats (FLAC, Ogg, MP3, ADPCM)
// are decoded to the end to count what really comes out.

#include <sndfile.h>

#include <string>

namespace spoolwane::render
{

struct InputLength
{
    sf_count_t presentFrames = 0;
    sf_count_t announcedFrames = 0; // -1 when the file says it is cut short but not by how much
    bool cutShort() const noexcept { return announcedFrames < 0 || announcedFrames > presentFrames; }
};

// Reads what `file` announces and holds; leaves it positioned at frame 0.
InputLength measureInput (SNDFILE* file, const SF_INFO& info);

// Only the log's part: the frames a chunk line says are missing beyond
// `presentFrames`, given `frameBytes` (0 when unknown). -1: cut short by an
// unknown amount; presentFrames: nothing missing. A size of 0 or 0xFFFFFFFF
// is a streaming writer's "unknown", never damage.
sf_count_t announcedFramesFromLog (const std::string& log, sf_count_t presentFrames, int frameBytes);

} // namespace spoolwane::render
