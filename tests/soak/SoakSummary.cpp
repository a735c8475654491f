/*
 * Reports failures as they come and gives the verdict at the end. The caller fills in the public
 * counters and memory readings, then calls finish(), which puts its own memory checks through
 * fail() so that they count like any other failure. Failures and progress go to stderr, the
 * summary to stdout.
 */
#include "SoakSummary.h"

#include "ResidentMemory.h"

#include <cstdio>

namespace
{
constexpr int kFailuresShown = 20;
}

void SoakSummary::fail (const std::string& what)
{
    // The count goes up even when nothing is printed, so the 21st failure is silent but still
    // fails the run.
    if (failures++ < kFailuresShown)
        std::fprintf (stderr, "%s soak: FAIL: %s\n", format.c_str(), what.c_str());
}

void SoakSummary::progress (double elapsedSeconds, std::uint64_t blocksSoFar)
{
    if (elapsedSeconds < nextProgressSeconds)
        return;
    // Steps from the planned time rather than the elapsed one: a call at 310 s prints, and the
    // next line is still due at 600 s.
    nextProgressSeconds += 300.0;
    std::fprintf (stderr, "%s soak: %.0f s, %llu blocks, resident %.1f MiB, heap in use %.1f MiB, %d failures so far\n",
                  format.c_str(), elapsedSeconds, (unsigned long long) blocksSoFar, toMebibytes (residentBytes()),
                  toMebibytes (heapInUseBytes()), failures);
}

int SoakSummary::finish()
{
    // Compares sums because the values are unsigned: had the heap shrunk, heapEnd - heapWarm would
    // wrap to a huge number. The subtraction below is reached only after real growth. Growth equal
    // to the bound passes.
    if (heapEnd > heapWarm + heapGrowthBound)
    {
        char text[160];
        std::snprintf (text, sizeof text, "the heap in use grew by %.1f MiB after warm-up (bound %.1f MiB)",
                       toMebibytes (heapEnd - heapWarm), toMebibytes (heapGrowthBound));
        fail (text);
    }
    if (residentEnd > residentWarm + residentGrowthBound)
    {
        char text[160];
        std::snprintf (text, sizeof text, "resident memory grew by %.1f MiB after warm-up (bound %.1f MiB)",
                       toMebibytes (residentEnd - residentWarm), toMebibytes (residentGrowthBound));
        fail (text);
    }
    // Comes after the memory checks so that it includes them; 25 failures give 5 not shown.
    if (failures > kFailuresShown)
        std::fprintf (stderr, "%s soak: %d more failures not shown\n", format.c_str(), failures - kFailuresShown);

    if (! probeNotes.empty())
        std::printf ("%s soak: audio threads: %s\n", format.c_str(), probeNotes.c_str());
    // The verdict is taken here, once no further check can fail. The casts match %llu, as
    // std::uint64_t is a different type on some platforms.
    std::printf ("%s soak: %s: %d instances, %.0f s, %llu blocks (%llu overruns), %llu editor cycles, %llu click checks, "
                 "%llu automation changes, %llu programs, %llu state restores, %llu state checks, %llu rate/block changes, "
                 "memory %.1f MiB at start, %.1f after warm-up, %.1f at end (bound +%.0f; heap in use %.1f after warm-up, %.1f at end, bound +%.0f), audio-thread allocations/locks %llu, "
                 "block time median %.1f us, p99.9 %.1f us, worst %.1f us, %d failures\n",
                 format.c_str(), passed() ? "PASS" : "FAIL", instances, seconds, (unsigned long long) blocks,
                 (unsigned long long) overruns, (unsigned long long) editorCycles, (unsigned long long) clickChecks,
                 (unsigned long long) automationChanges, (unsigned long long) programChanges,
                 (unsigned long long) stateRestores, (unsigned long long) stateChecks,
                 (unsigned long long) formatChanges, toMebibytes (residentStart), toMebibytes (residentWarm),
                 toMebibytes (residentEnd), toMebibytes (residentGrowthBound), toMebibytes (heapWarm), toMebibytes (heapEnd), toMebibytes (heapGrowthBound), (unsigned long long) probeHits,
                 times.quantileMicroseconds (0.5), times.quantileMicroseconds (0.999), times.worstMicroseconds(), failures);
    std::fflush (stdout);
    return passed() ? 0 : 1;
}
