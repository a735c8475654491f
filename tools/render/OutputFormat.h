#pragma once

// Which file a render writes, chosen from the output's extension (or
// --format) among the formats libsndfile writes, with the sample format
// --bits / --float ask for.

#include <sndfile.h>

#include <string>
#include <vector>

namespace spoolwane::render
{

struct OutputFormat
{
    int sndfileFormat = 0;  // SF_FORMAT_* container | sample subtype
    int integerBits = 24;   // 16, 24 or 32 for integer samples; 0 for float and lossy coding
    bool lossy = false;     // Vorbis, Opus, MP3: coded at `quality`
    double quality = 0.0;   // 0..10, lossy only
    bool dither = false;    // TPDF dither on the way to 16 bits
    bool clips = true;      // integer and lossy files clip at full scale; float files do not
    bool growsToRf64 = false; // a WAV past 4 GB is written as RF64 (see sndfileFormatFor)
    int frameBytes = 0;     // uncompressed bytes per stereo frame; 0 for coded formats
    std::string description; // "WAV, 24-bit"; a lossy one gets its bit rate once written
};

// The libsndfile format to open for `expectedFrames` stereo frames: a WAV
// whose data would pass the 4 GB a RIFF size field can count is RF64 (which
// holds no cue points in libsndfile), every other WAV the extensible WAV
// that keeps bext, LIST/INFO and cues.
int sndfileFormatFor (const OutputFormat& format, long long expectedFrames);

// The extensions the renderer reads and writes, lower case with the dot,
// one table for --help, the batch walk and the output choice.
const std::vector<std::string>& audioExtensions();
std::string audioExtensionList(); // ".wav, .w64, ..." for messages

// Fills `result` for an output with `extension` (".wav") and returns an empty
// string, or a one-line reason (an unknown extension, or bits the format
// cannot hold). `bits` is RenderOptions::bits; `quality` below 0 means the
// default; `noDither` switches the 16-bit dither off.
std::string chooseOutputFormat (const std::string& extension, const std::string& bits, double quality, bool noDither,
                                OutputFormat& result);

} // namespace spoolwane::render
