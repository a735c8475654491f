#pragma once

// The one line a batch keeps up to date on a terminal: files done, audio
// time done of the whole, and an estimate of the time left, cut to the
// terminal's width so it never wraps.

#include <string>

namespace spoolwane::render
{

struct BatchTally
{
    int filesDone = 0, filesTotal = 0;
    double audioDoneSeconds = 0.0, audioTotalSeconds = 0.0;
    double elapsedSeconds = 0.0;
};

// "37/200 files, 0:37 of 3:20 audio, about 0:12 left", at most `columns` - 1 characters.
std::string progressLine (const BatchTally& tally, int columns);

// "1:05" / "1:02:05" for a count of seconds.
std::string clockText (double seconds);

} // namespace spoolwane::render
