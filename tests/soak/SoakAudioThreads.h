#pragma once

#include "BlockTimes.h"
#include "SoakVoice.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

// Audio threads that each own every n-th voice and process one block of each
// per period, paced like an audio device: a round that finishes early sleeps
// until the next period, one that finishes late starts the next at once, and
// a thread more than a few periods behind counts an overrun and starts
// afresh, as a device's callback would after a dropout. Pacing rather than
// running free keeps the load what a session of 64 instances puts on a
// machine, so the block times are those of a real session on a shared one.
//
// A host changes a running instance's rate or block size only with that
// instance out of the processing loop: pause() takes a voice out and returns
// once its thread confirms, resume() puts it back.
class SoakAudioThreads
{
public:
    // With `markThreads` false the voices mark the thread themselves, around
    // the part the probe is meant to watch.
    SoakAudioThreads (std::vector<SoakVoice*> voices, int numThreads, std::chrono::nanoseconds period, bool markThreads = true);
    ~SoakAudioThreads();

    void start();
    void stop();

    bool pause (std::size_t voice, std::chrono::milliseconds limit);
    void resume (std::size_t voice);
    bool isPaused (std::size_t voice) const;

    std::uint64_t blocksOf (std::size_t voice) const;
    std::uint64_t totalBlocks() const;
    std::uint64_t overruns() const { return overrunCount.load(); }
    // Every block's time; read after stop().
    BlockTimes mergedTimes() const;

private:
    enum State : int
    {
        running,
        pauseRequested,
        paused
    };

    struct Slot
    {
        SoakVoice* voice = nullptr;
        std::atomic<int> state { running };
        std::atomic<std::uint64_t> blocks { 0 };
    };

    void run (int threadIndex);

    std::unique_ptr<Slot[]> slots;
    std::size_t numSlots;
    int numThreads;
    std::chrono::nanoseconds period;
    std::vector<std::thread> threads;
    std::vector<std::unique_ptr<BlockTimes>> times; // one per thread, written only by it
    std::atomic<bool> keepRunning { false };
    std::atomic<std::uint64_t> overrunCount { 0 };
    bool markAudioThreads;
};
