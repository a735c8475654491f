// The batch's terminal line: what it says, and that it never wraps.

#include "BatchProgress.h"

#include <gtest/gtest.h>

namespace
{
using spoolwane::render::BatchTally;
using spoolwane::render::clockText;
using spoolwane::render::progressLine;

TEST (BatchProgress, SaysFilesAudioAndTimeLeft)
{
    BatchTally tally;
    tally.filesDone = 37;
    tally.filesTotal = 200;
    tally.audioDoneSeconds = 37.0;
    tally.audioTotalSeconds = 200.0;
    tally.elapsedSeconds = 10.0; // 3.7 s of audio a second: 163 s to go is 44 s
    EXPECT_EQ (progressLine (tally, 80), "37/200 files, 0:37 of 3:20 audio, about 0:44 left");
}

TEST (BatchProgress, GivesNoEstimateBeforeAnyWorkIsDone)
{
    BatchTally tally;
    tally.filesTotal = 5;
    tally.audioTotalSeconds = 50.0;
    // Time has passed but no audio is done, so the speed is zero and dividing by it would give no
    // usable estimate; the line leaves that part out.
    tally.elapsedSeconds = 3.0;
    EXPECT_EQ (progressLine (tally, 80), "0/5 files, 0:00 of 0:50 audio");
}

TEST (BatchProgress, NeverReachesTheLastColumn)
{
    // Large counts make a line too long for the narrow widths below, so it has to be shortened
    // there.
    BatchTally tally;
    tally.filesDone = 12345;
    tally.filesTotal = 99999;
    tally.audioDoneSeconds = 40000.0;
    tally.audioTotalSeconds = 400000.0;
    tally.elapsedSeconds = 100.0;
    for (const int columns : { 1, 2, 10, 40, 79, 200 })
    {
        SCOPED_TRACE (columns);
        const auto line = progressLine (tally, columns);
        // One column stays free because a terminal may wrap once its last one is filled. At a
        // width of 1 that would leave 0, so the limit is held at 1.
        EXPECT_LE ((int) line.size(), std::max (1, columns - 1));
        EXPECT_EQ (line.find ('\n'), std::string::npos);
    }
}

TEST (BatchProgress, ClockShowsHoursOnlyWhenThereAreAny)
{
    EXPECT_EQ (clockText (0.4), "0:00");
    EXPECT_EQ (clockText (65.0), "1:05");
    // 3725 = 3600 + 2 * 60 + 5. Minutes are padded to two digits once hours stand before them,
    // unlike in "1:05".
    EXPECT_EQ (clockText (3725.0), "1:02:05");
}
} // namespace
