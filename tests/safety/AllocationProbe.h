#pragma once

#include <cstdint>

// Counts what a thread marked as "audio" does that a real-time thread must
// never do: heap allocation or release (every operator new/delete variant and
// the C allocation functions) and lock acquisition (pthread mutexes, rwlocks
// and semaphores, which JUCE's CriticalSection and std::mutex sit on).
//
// The counting functions are interposed by the executable that links
// AllocationProbe.cpp, so only one test binary may use it.
namespace safety
{

struct ProbeCounts
{
    std::uint64_t allocations = 0;
    std::uint64_t releases = 0;
    std::uint64_t locks = 0;

    std::uint64_t total() const noexcept { return allocations + releases + locks; }
};

// Marks or unmarks the calling thread as the audio thread.
void setAudioThread (bool isAudio) noexcept;
bool isAudioThread() noexcept;

ProbeCounts probeCounts() noexcept;
// What the calling thread alone did, since it started.
ProbeCounts threadProbeCounts() noexcept;
void resetProbe() noexcept;

// How many offending call stacks are kept, and forgetting those from the
// `first`-th on: a caller that expects some calls keeps only the others'.
int offenderStackCount() noexcept;
void discardOffenderStacksFrom (int first) noexcept;

// Writes the call stacks of the first offending calls to stderr (symbol
// names when the binary exports them).
void printOffenders();

class ScopedAudioThread
{
public:
    ScopedAudioThread() noexcept { setAudioThread (true); }
    ~ScopedAudioThread() { setAudioThread (false); }

    ScopedAudioThread (const ScopedAudioThread&) = delete;
    ScopedAudioThread& operator= (const ScopedAudioThread&) = delete;
};

} // namespace safety
