#pragma once

#include "BlockTimes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What a soak found, collected on the message thread and printed at the end:
// every failure (the first few in full), then one summary line.
class SoakSummary
{
public:
    explicit SoakSummary (std::string formatName) : format (std::move (formatName)) {}

    void fail (const std::string& what);
    bool passed() const noexcept { return failures == 0; }

    int instances = 0;
    double seconds = 0.0;
    std::uint64_t blocks = 0;
    std::uint64_t overruns = 0;
    std::uint64_t editorCycles = 0;
    std::uint64_t clickChecks = 0; // randomize, undo, redo through the editor
    std::uint64_t automationChanges = 0;
    std::uint64_t programChanges = 0;
    std::uint64_t stateRestores = 0;
    std::uint64_t stateChecks = 0;
    std::uint64_t formatChanges = 0; // sample rate or block size
    std::uint64_t residentStart = 0, residentWarm = 0, residentEnd = 0;
    // Growth allowed between the end of the warm-up and the end of the run.
    std::uint64_t residentGrowthBound = 0, heapGrowthBound = 0;
    std::uint64_t heapWarm = 0, heapEnd = 0;
    std::uint64_t probeHits = 0;
    std::string probeNotes; // what the probe saw, when there is more to say
    BlockTimes times;

    // A progress line on stderr every few minutes of a long run: how memory
    // moves over the hour is the point of running that long.
    void progress (double elapsedSeconds, std::uint64_t blocksSoFar);

    // Checks the memory bound, then prints the one-line summary; the exit code.
    int finish();

private:
    std::string format;
    int failures = 0;
    double nextProgressSeconds = 300.0;
};
