#include "InputDamage.h"

#include "SoundFile.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace spoolwane::render
{

namespace
{

constexpr sf_count_t kStreamingSize = 0xFFFFFFFFll;
constexpr const char* kOggEndMissing = "without an End-Of-Stream flag";

struct ChunkLine
{
    std::string name;
    sf_count_t statedBytes = 0, presentBytes = 0;
};

// "data : 72000 (should be 36006)" -> { "data", 72000, 36006 }.
bool parseChunkLine (const std::string& line, ChunkLine& result)
{
    const auto colon = line.find (" : ");
    const auto should = line.find ("(should be ");
    if (colon == std::string::npos || should == std::string::npos || should < colon)
        return false;
    const auto first = line.find_first_not_of (" *", 0);
    result.name = line.substr (first, colon - first);
    char* end = nullptr;
    result.statedBytes = std::strtoll (line.c_str() + colon + 3, &end, 10);
    if (end == line.c_str() + colon + 3)
        return false;
    result.presentBytes = std::strtoll (line.c_str() + should + 11, &end, 10);
    return end != line.c_str() + should + 11;
}

bool isAudioChunk (const std::string& name)
{
    return name == "data" || name == "SSND";
}

} // namespace

sf_count_t announcedFramesFromLog (const std::string& log, sf_count_t presentFrames, int frameBytes)
{
    if (log.find (kOggEndMissing) != std::string::npos)
        return -1;

    // The audio chunk's own line counts exactly; the container's line (RIFF,
    // FORM, W64's riff) only says that something is missing.
    bool containerShort = false;
    std::istringstream lines (log);
    for (std::string line; std::getline (lines, line);)
    {
        ChunkLine chunk;
        if (! parseChunkLine (line, chunk) || chunk.statedBytes == 0 || chunk.statedBytes == kStreamingSize
            || chunk.statedBytes <= chunk.presentBytes)
            continue;
        if (! isAudioChunk (chunk.name))
        {
            // One byte is the pad an odd-sized chunk ends with, which some writers count and some not.
            containerShort = containerShort || chunk.statedBytes - chunk.presentBytes > 1;
            continue;
        }
        if (frameBytes <= 0)
            return -1;
        const auto missingBytes = chunk.statedBytes - chunk.presentBytes;
        return presentFrames + (missingBytes + frameBytes - 1) / frameBytes;
    }
    return containerShort ? -1 : presentFrames;
}

InputLength measureInput (SNDFILE* file, const SF_INFO& info)
{
    InputLength length;
    const int frameBytes = bytesPerFrame (info);
    // The log as the header left it: decoding to the end adds remarks of its own.
    const auto headerLog = soundFileLog (file);
    const bool endUnknown = info.frames == SF_COUNT_MAX;
    length.presentFrames = info.frames;
    if (frameBytes == 0 || endUnknown)
    {
        // Decoding is the only count a coded file gives honestly.
        std::vector<float> scratch ((size_t) info.channels * 4096);
        sf_count_t counted = 0;
        for (sf_count_t got; (got = sf_readf_float (file, scratch.data(), 4096)) > 0;)
            counted += got;
        sf_seek (file, 0, SEEK_SET);
        length.presentFrames = endUnknown ? counted : std::min (counted, info.frames);
    }
    // An Ogg stream whose last page is gone has no end libsndfile can find.
    length.announcedFrames = endUnknown ? -1 : announcedFramesFromLog (headerLog, length.presentFrames, frameBytes);
    if (length.announcedFrames >= 0 && info.frames > length.announcedFrames)
        length.announcedFrames = info.frames;
    return length;
}

} // namespace spoolwane::render
