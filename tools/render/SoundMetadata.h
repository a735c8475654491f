#pragma once

// What a sound file says about itself besides its audio: the broadcast
// extension (bext: description, originator, time reference, coding
// history), its text strings (LIST/INFO in WAV, comments in FLAC and Ogg)
// and its cue points. A render carries them from the input to the output as
// far as the output's format holds them.

#include <sndfile.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace spoolwane::render
{

class SoundMetadata
{
public:
    // Everything `file` holds (opened for reading).
    static SoundMetadata readFrom (SNDFILE* file);

    bool empty() const noexcept { return broadcast == nullptr && strings.empty() && cues == nullptr; }

    // Writes what the output's format takes, before any audio. `shiftFrames`
    // moves cue points (and the bext time reference) with the audio when the
    // output does not line up with the input. Returns what went in, e.g.
    // "bext, 2 texts, 3 cues", or an empty string.
    std::string writeTo (SNDFILE* file, sf_count_t shiftFrames) const;

private:
    struct Broadcast;
    struct Cues;
    std::shared_ptr<const Broadcast> broadcast;
    std::vector<std::pair<int, std::string>> strings; // SF_STR_* and its text
    std::shared_ptr<const Cues> cues;
};

} // namespace spoolwane::render
