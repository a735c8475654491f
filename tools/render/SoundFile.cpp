#include "SoundFile.h"

#include <vector>

namespace spoolwane::render
{

std::string soundFileLog (SNDFILE* file)
{
    // The log is kept to a fixed size inside libsndfile; this holds all of it.
    std::vector<char> text (1 << 14, '\0');
    sf_command (file, SFC_GET_LOG_INFO, text.data(), (int) text.size() - 1);
    return text.data();
}

int bytesPerFrame (const SF_INFO& info)
{
    int bytes = 0;
    switch (info.format & SF_FORMAT_SUBMASK)
    {
        case SF_FORMAT_PCM_S8: case SF_FORMAT_PCM_U8: case SF_FORMAT_ULAW: case SF_FORMAT_ALAW: bytes = 1; break;
        case SF_FORMAT_PCM_16: bytes = 2; break;
        case SF_FORMAT_PCM_24: bytes = 3; break;
        case SF_FORMAT_PCM_32: case SF_FORMAT_FLOAT: bytes = 4; break;
        case SF_FORMAT_DOUBLE: bytes = 8; break;
        default: return 0;
    }
    // FLAC, Ogg and MPEG containers code their samples whatever the subtype says.
    switch (info.format & SF_FORMAT_TYPEMASK)
    {
        case SF_FORMAT_FLAC: case SF_FORMAT_OGG: case SF_FORMAT_MPEG: return 0;
        default: return bytes * info.channels;
    }
}

} // namespace spoolwane::render
