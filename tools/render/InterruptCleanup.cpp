#include "InterruptCleanup.h"

#include "RenderOptions.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace spoolwane::render
{

namespace
{

// A handler may only use async-signal-safe calls, so the paths live in fixed
// buffers and each slot is published with an atomic flag.
constexpr std::size_t kMaxPath = 4096;

struct Slot
{
    char path[kMaxPath] {};
    std::atomic<bool> armed { false };
};

Slot slots[2 * kMaxJobs];
thread_local int workerIndex = 0;

Slot& slotFor (TemporarySlot slot)
{
    return slots[2 * workerIndex + (slot == TemporarySlot::audio ? 0 : 1)];
}

extern "C" void removeTemporariesAndExit (int signalNumber)
{
    for (auto& s : slots)
        if (s.armed.load())
            unlink (s.path);
    // The conventional exit code of a process ended by a signal.
    _exit (128 + signalNumber);
}

} // namespace

void installInterruptCleanup()
{
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndExit;
    sigemptyset (&action.sa_mask);
    for (int signalNumber : { SIGINT, SIGTERM, SIGHUP })
        sigaction (signalNumber, &action, nullptr);
}

void useWorkerSlots (int worker)
{
    workerIndex = worker >= 0 && worker < kMaxJobs ? worker : 0;
}

void registerTemporary (TemporarySlot slot, const std::string& path)
{
    auto& s = slotFor (slot);
    s.armed.store (false);
    if (path.size() >= kMaxPath)
        return;
    std::memcpy (s.path, path.c_str(), path.size() + 1);
    s.armed.store (true);
}

void forgetTemporary (TemporarySlot slot)
{
    slotFor (slot).armed.store (false);
}

} // namespace spoolwane::render
