/*
 * Drives the voices from paced threads and lets another thread take single voices out while the
 * rest play on. That handover runs through each slot's state: pause() asks, the voice's own audio
 * thread confirms between two blocks, and resume() sets it running again. Block times need no lock
 * because each thread fills its own record, which is merged once the threads are joined.
 */
#include "SoakAudioThreads.h"

#include "../safety/AllocationProbe.h"

namespace
{
// Behind by this many periods, a device would have dropped out.
constexpr int kOverrunPeriods = 4;
} // namespace

SoakAudioThreads::SoakAudioThreads (std::vector<SoakVoice*> voices, int threadCount, std::chrono::nanoseconds periodLength,
                                    bool markThreads)
    : slots (new Slot[voices.size()]),
      numSlots (voices.size()),
      numThreads (threadCount),
      period (periodLength),
      markAudioThreads (markThreads)
{
    for (std::size_t i = 0; i < numSlots; ++i)
        slots[i].voice = voices[i];
    for (int t = 0; t < numThreads; ++t)
        times.push_back (std::make_unique<BlockTimes>());
}

SoakAudioThreads::~SoakAudioThreads() { stop(); }

void SoakAudioThreads::start()
{
    keepRunning = true;
    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([this, t] { run (t); });
}

void SoakAudioThreads::stop()
{
    // Each thread finishes its round, including the sleep at its end, before it can be joined.
    keepRunning = false;
    for (auto& thread : threads)
        thread.join();
    threads.clear();
}

bool SoakAudioThreads::pause (std::size_t voice, std::chrono::milliseconds limit)
{
    auto& slot = slots[voice];
    // Without threads nobody would confirm a request, so the voice is paused directly.
    if (threads.empty())
    {
        slot.state = paused;
        return true;
    }
    // Only a running voice is asked, so one already paused stays so and returns at once. After a
    // timeout the request still stands, and the thread may yet confirm it.
    int expected = running;
    slot.state.compare_exchange_strong (expected, pauseRequested);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (slot.state.load() != paused)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

void SoakAudioThreads::resume (std::size_t voice) { slots[voice].state = running; }

bool SoakAudioThreads::isPaused (std::size_t voice) const { return slots[voice].state.load() == paused; }

std::uint64_t SoakAudioThreads::blocksOf (std::size_t voice) const { return slots[voice].blocks.load(); }

std::uint64_t SoakAudioThreads::totalBlocks() const
{
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < numSlots; ++i)
        sum += slots[i].blocks.load();
    return sum;
}

BlockTimes SoakAudioThreads::mergedTimes() const
{
    BlockTimes all;
    for (const auto& t : times)
        all.merge (*t);
    return all;
}

void SoakAudioThreads::run (int threadIndex)
{
    safety::setAudioThread (markAudioThreads);
    auto& myTimes = *times[(std::size_t) threadIndex];
    auto due = std::chrono::steady_clock::now();

    while (keepRunning.load (std::memory_order_relaxed))
    {
        // With five voices and two threads, thread 0 takes 0, 2 and 4, thread 1 takes 1 and 3; no
        // voice has two threads.
        for (std::size_t i = (std::size_t) threadIndex; i < numSlots; i += (std::size_t) numThreads)
        {
            auto& slot = slots[i];
            const int state = slot.state.load (std::memory_order_acquire);
            if (state == pauseRequested)
            {
                // The release makes the last block's writes visible to the thread that sees paused
                // in pause().
                slot.state.store (paused, std::memory_order_release);
                continue;
            }
            if (state == paused)
                continue;

            const auto begin = std::chrono::steady_clock::now();
            slot.voice->processBlock();
            const auto end = std::chrono::steady_clock::now();
            myTimes.add ((std::uint64_t) std::chrono::duration_cast<std::chrono::nanoseconds> (end - begin).count());
            slot.blocks.fetch_add (1, std::memory_order_release);
        }

        // Advancing from the last due time, not from now, keeps small delays from adding up. At a
        // 1 ms period, a thread 3 ms late catches up without sleeping; one 5 ms late counts a
        // single overrun and drops the backlog.
        due += period;
        const auto now = std::chrono::steady_clock::now();
        if (now < due)
            std::this_thread::sleep_until (due);
        else if (now - due > kOverrunPeriods * period)
        {
            overrunCount.fetch_add (1);
            due = now;
        }
    }
    safety::setAudioThread (false);
}
