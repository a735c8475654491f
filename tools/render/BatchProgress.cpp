#include "BatchProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace spoolwane::render
{

std::string clockText (double seconds)
{
    const long total = std::lround (std::max (0.0, seconds));
    char text[32];
    if (total >= 3600)
        std::snprintf (text, sizeof (text), "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf (text, sizeof (text), "%ld:%02ld", total / 60, total % 60);
    return text;
}

std::string progressLine (const BatchTally& tally, int columns)
{
    std::string line = std::to_string (tally.filesDone) + "/" + std::to_string (tally.filesTotal) + " files, "
                       + clockText (tally.audioDoneSeconds) + " of " + clockText (tally.audioTotalSeconds) + " audio";
    // An estimate needs some of the work behind it to mean anything.
    if (tally.audioDoneSeconds > 0.0 && tally.elapsedSeconds > 0.5)
    {
        const double rate = tally.audioDoneSeconds / tally.elapsedSeconds;
        line += ", about " + clockText ((tally.audioTotalSeconds - tally.audioDoneSeconds) / rate) + " left";
    }
    // The last column stays free: a line that fills it wraps on many terminals.
    const auto width = (std::size_t) std::max (1, columns - 1);
    if (line.size() > width)
        line.resize (width);
    return line;
}

} // namespace spoolwane::render
