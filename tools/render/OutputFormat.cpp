/*
 * Turns an output extension and the sample options into a libsndfile format, using one table for
 * the lookup, the extension lists and the error messages. chooseOutputFormat settles what the
 * options alone can decide, refusing combinations the format cannot hold. The choice between WAV
 * and RF64 needs the length, so it is left as a flag and a frame size that sndfileFormatFor later
 * combines with the frame count. A new format is a new table row, provided its sample kind is one
 * of those handled below.
 */
#include "OutputFormat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace spoolwane::render
{

namespace
{

// Vorbis quality 6 is about 192 kbit/s for stereo at 44.1 kHz: transparent
// for most material, a quarter of FLAC's size, what the renderer always wrote.
constexpr double kDefaultQuality = 6.0;

enum class Samples { pcm, flac, lossy };

struct FormatRow
{
    const char* extension;
    const char* name;
    int container;
    Samples samples;
    int lossyCodec; // the subtype of a lossy format
    // False keeps an extension in audioExtensions() while chooseOutputFormat refuses it, as with
    // .aifc.
    bool writable = true; // libsndfile picks AIFF or AIFF-C by the samples, not the name
};

// One row per extension; the first row of a container is its main spelling.
constexpr FormatRow kFormats[] = {
    { ".wav", "WAV", SF_FORMAT_WAVEX, Samples::pcm, 0 },
    { ".w64", "W64", SF_FORMAT_W64, Samples::pcm, 0 },
    { ".rf64", "RF64", SF_FORMAT_RF64, Samples::pcm, 0 },
    { ".aiff", "AIFF", SF_FORMAT_AIFF, Samples::pcm, 0 },
    { ".aif", "AIFF", SF_FORMAT_AIFF, Samples::pcm, 0 },
    { ".aifc", "AIFF-C", SF_FORMAT_AIFF, Samples::pcm, 0, false },
    { ".caf", "CAF", SF_FORMAT_CAF, Samples::pcm, 0 },
    { ".flac", "FLAC", SF_FORMAT_FLAC, Samples::flac, 0 },
    { ".ogg", "Ogg Vorbis", SF_FORMAT_OGG, Samples::lossy, SF_FORMAT_VORBIS },
    { ".oga", "Ogg Vorbis", SF_FORMAT_OGG, Samples::lossy, SF_FORMAT_VORBIS },
    { ".opus", "Ogg Opus", SF_FORMAT_OGG, Samples::lossy, SF_FORMAT_OPUS },
    { ".mp3", "MP3", SF_FORMAT_MPEG, Samples::lossy, SF_FORMAT_MPEG_LAYER_III },
};

const FormatRow* findRow (const std::string& extension)
{
    std::string lower = extension;
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold for non-ASCII bytes.
    std::transform (lower.begin(), lower.end(), lower.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
    for (const auto& row : kFormats)
        if (lower == row.extension)
            return &row;
    return nullptr;
}

std::string qualityText (double quality)
{
    // %g drops trailing zeros, so 6.0 reads "6" and 7.5 stays "7.5".
    char text[16];
    std::snprintf (text, sizeof (text), "%g", quality);
    return text;
}

// What a RIFF size field counts, less room for the header and metadata chunks.
constexpr long long kLargestWavDataBytes = 0xFFFFFFFFll - (1ll << 20);

} // namespace

int sndfileFormatFor (const OutputFormat& format, long long expectedFrames)
{
    // Only the container changes; the mask carries the sample subtype over. The limit is
    // 4293918719 bytes, so 24-bit stereo at 6 bytes a frame stays WAV up to 715653119 frames and
    // becomes RF64 from 715653120, a little over four hours at 48 kHz.
    if (format.growsToRf64 && expectedFrames * format.frameBytes > kLargestWavDataBytes)
        return SF_FORMAT_RF64 | (format.sndfileFormat & SF_FORMAT_SUBMASK);
    return format.sndfileFormat;
}

const std::vector<std::string>& audioExtensions()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> extensions = [] {
        std::vector<std::string> list;
        for (const auto& row : kFormats)
            list.emplace_back (row.extension);
        return list;
    }();
    return extensions;
}

std::string audioExtensionList() // the writable ones
{
    std::string text;
    // findRow cannot return null here, since the extensions come from the same table it searches.
    for (const auto& extension : audioExtensions())
        if (const auto* row = findRow (extension); row->writable)
            text += (text.empty() ? "" : ", ") + extension;
    return text;
}

std::string chooseOutputFormat (const std::string& extension, const std::string& bits, double quality, bool noDither,
                                OutputFormat& result)
{
    const auto* row = findRow (extension);
    if (row == nullptr || ! row->writable)
        return "unknown output format '" + extension + "' (use " + audioExtensionList() + ")";

    // Clears what an earlier call left. The refusals below return with result partly filled, so it
    // may be used only when the returned string is empty.
    result = {};
    result.description = row->name;
    if (row->samples == Samples::lossy)
    {
        if (! bits.empty())
            return bits == "float" ? "--float needs a .wav output (or another uncompressed one; " + std::string (row->name) + " holds no float samples)"
                                   : "--bits does not apply to " + std::string (row->name) + ", which is coded; use --quality";
        result.sndfileFormat = row->container | row->lossyCodec;
        result.lossy = true;
        result.quality = quality >= 0.0 ? quality : kDefaultQuality;
        result.description += ", quality " + qualityText (result.quality);
        return {};
    }
    if (quality >= 0.0)
        return "--quality applies to coded outputs (.ogg, .opus, .mp3), not to " + std::string (row->name);

    // Without a request the samples are 24-bit, which every uncompressed row and FLAC can take.
    const std::string chosen = bits.empty() ? "24" : bits;
    if (row->samples == Samples::flac && (chosen == "float" || chosen == "32"))
        return chosen == "float" ? "--float needs a .wav output (or another uncompressed one; FLAC holds no float samples)"
                                 : "--bits 32 is more than FLAC holds (16 or 24)";

    // Matched by extension rather than container, so only .wav may switch; .w64 and the others
    // keep the container they name.
    result.growsToRf64 = std::string (row->extension) == ".wav";
    if (chosen == "float")
    {
        // Two channels of four bytes each.
        result.frameBytes = 8;
        result.sndfileFormat = row->container | SF_FORMAT_FLOAT;
        result.integerBits = 0;
        result.clips = false;
        result.description += ", 32-bit float";
        return {};
    }
    // "float" has already returned, so bits must be a number here: std::stoi throws on other text.
    // The option parser lets only 16, 24 and 32 through.
    result.integerBits = std::stoi (chosen);
    // Bytes per sample times two channels: 24 / 8 * 2 = 6.
    result.frameBytes = result.integerBits / 8 * 2;
    result.sndfileFormat = row->container
                           | (result.integerBits == 16 ? SF_FORMAT_PCM_16 : result.integerBits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_32);
    result.dither = result.integerBits == 16 && ! noDither;
    result.description += ", " + chosen + "-bit" + (result.dither ? ", TPDF dither" : "");
    return {};
}

} // namespace spoolwane::render
