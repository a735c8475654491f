/*
 * Carries a broadcast chunk, text strings and cue points from one libsndfile handle to another.
 * Reading leaves whatever the source lacks null or empty, and writing skips it. Writing also
 * shifts the times by the frames of latency kept, and returns a short list of what libsndfile
 * accepted. A refused item is no error: it is just missing from that list.
 */
#include "SoundMetadata.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace spoolwane::render
{

struct SoundMetadata::Broadcast
{
    // The EBU allows a long coding history; 16 kB holds any seen in practice.
    typedef SF_BROADCAST_INFO_VAR (16384) LongInfo;
    LongInfo info {};
};

struct SoundMetadata::Cues
{
    SF_CUES list {};
};

SoundMetadata SoundMetadata::readFrom (SNDFILE* file)
{
    SoundMetadata metadata;

    auto broadcast = std::make_shared<Broadcast>();
    if (sf_command (file, SFC_GET_BROADCAST_INFO, &broadcast->info, sizeof (broadcast->info)) == SF_TRUE)
        metadata.broadcast = broadcast;

    // Tries every string id libsndfile defines; an empty text counts as absent.
    for (int id = SF_STR_FIRST; id <= SF_STR_LAST; ++id)
        if (const char* text = sf_get_string (file, id); text != nullptr && *text != '\0')
            metadata.strings.emplace_back (id, text);

    uint32_t cueCount = 0;
    if (sf_command (file, SFC_GET_CUE_COUNT, &cueCount, sizeof (cueCount)) == SF_TRUE && cueCount > 0)
    {
        auto cues = std::make_shared<Cues>();
        if (sf_command (file, SFC_GET_CUE, &cues->list, sizeof (cues->list)) == SF_TRUE && cues->list.cue_count > 0)
            metadata.cues = cues;
    }
    return metadata;
}

std::string SoundMetadata::writeTo (SNDFILE* file, sf_count_t shiftFrames) const
{
    std::string written;
    // Joins the parts with commas, as in "bext, 2 texts, 1 cue".
    const auto note = [&written] (const std::string& part) { written += (written.empty() ? "" : ", ") + part; };

    if (broadcast != nullptr)
    {
        // The shift is made on a copy, since this method is const and the stored chunk must stay
        // as read.
        auto info = broadcast->info;
        // The output lines up with the input, so its first sample has the
        // input's time; a kept latency starts it that much earlier.
        const auto reference = ((uint64_t) info.time_reference_high << 32 | info.time_reference_low);
        // The subtraction is signed so that it can be clamped: reference 48000 less 2400 gives
        // 45600, while 1000 less 2400 gives 0 instead of wrapping to a huge time.
        const auto shifted = (uint64_t) std::max<int64_t> (0, (int64_t) reference - shiftFrames);
        info.time_reference_low = (uint32_t) shifted;
        info.time_reference_high = (uint32_t) (shifted >> 32);
        // libsndfile takes the size the history fills, and refuses its own maximum.
        const auto size = offsetof (Broadcast::LongInfo, coding_history) + std::min<size_t> (info.coding_history_size, 16000);
        if (sf_command (file, SFC_SET_BROADCAST_INFO, &info, (int) size) == SF_TRUE)
            note ("bext");
    }

    // sf_set_string returns 0 on success, so this counts accepted strings only.
    int texts = 0;
    for (const auto& [id, text] : strings)
        texts += sf_set_string (file, id, text.c_str()) == 0 ? 1 : 0;
    if (texts > 0)
        note (std::to_string (texts) + (texts == 1 ? " text" : " texts"));

    if (cues != nullptr)
    {
        auto list = cues->list;
        for (uint32_t i = 0; i < list.cue_count; ++i)
        {
            // Kept latency pushes the audio back, so cues move later, opposite to the time
            // reference: 48000 becomes 50400 with 2400 frames kept.
            list.cue_points[i].position += (uint32_t) shiftFrames;
            list.cue_points[i].sample_offset += (uint32_t) shiftFrames;
        }
        if (sf_command (file, SFC_SET_CUE, &list, sizeof (list)) == SF_TRUE)
            note (std::to_string (list.cue_count) + (list.cue_count == 1 ? " cue" : " cues"));
    }
    return written;
}

} // namespace spoolwane::render
