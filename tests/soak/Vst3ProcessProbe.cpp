#include "Vst3ProcessProbe.h"

#include "../safety/AllocationProbe.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace
{
using Steinberg::tresult;
using Steinberg::Vst::IAudioProcessor;
using Steinberg::Vst::ProcessData;
using ProcessEntry = tresult (*) (IAudioProcessor*, ProcessData&);

ProcessEntry pluginsProcess = nullptr;

// JUCE 7.0.5's VST3 client, compiled into the plug-in, allocates and frees
// once in every process call (it copies a channel mapping, std::vector and
// all) and takes the processor's callback lock (a CriticalSection): JUCE's
// own, the same in every JUCE plug-in, so they are allowed here and counted
// apart. Anything beyond is reported with its call stacks.
constexpr std::uint64_t kClientAllocationsPerCall = 1;
constexpr std::uint64_t kClientLocksPerCall = 1;
// Each value the host sends within a block reaches the plug-in's parameter
// through JUCE's setValueNotifyingHost, which calls the parameter's listeners
// under its listener lock; the value tree state's adapter among them passes a
// changed value on under its own listener list's lock. Two per value at most,
// JUCE's own too: what the listeners themselves do is the plug-in's.
constexpr std::uint64_t kClientLocksPerValue = 2;

// Whether the instance whose block runs on this thread has its editor open:
// an open editor's controls must add nothing to the block (they once heard
// each value there and posted a message to the message thread).
thread_local bool blockHasEditor = false;

struct Beyond
{
    std::atomic<std::uint64_t> allocations { 0 }, releases { 0 }, locks { 0 };
};
std::atomic<std::uint64_t> processCalls { 0 };
Beyond beyondWithoutEditor, beyondWithEditor;

std::uint64_t beyond (std::uint64_t seen, std::uint64_t allowed) { return seen > allowed ? seen - allowed : 0; }

tresult probedProcess (IAudioProcessor* self, ProcessData& data)
{
    const auto before = safety::threadProbeCounts();
    const int stacksBefore = safety::offenderStackCount();
    tresult result;
    {
        safety::ScopedAudioThread insideThePlugin;
        result = pluginsProcess (self, data);
    }
    const auto after = safety::threadProbeCounts();
    const auto allocations = beyond (after.allocations - before.allocations, kClientAllocationsPerCall);
    const auto releases = beyond (after.releases - before.releases, kClientAllocationsPerCall);
    const auto queued = data.inputParameterChanges != nullptr ? data.inputParameterChanges->getParameterCount() : 0;
    const auto values = (std::uint64_t) std::max (0, (int) queued);
    const auto locks = beyond (after.locks - before.locks, kClientLocksPerCall + kClientLocksPerValue * values);
    processCalls.fetch_add (1, std::memory_order_relaxed);
    // The stacks kept are those of calls that went beyond JUCE's own.
    if (allocations + releases + locks == 0)
        safety::discardOffenderStacksFrom (stacksBefore);
    auto& sink = blockHasEditor ? beyondWithEditor : beyondWithoutEditor;
    sink.allocations.fetch_add (allocations, std::memory_order_relaxed);
    sink.releases.fetch_add (releases, std::memory_order_relaxed);
    sink.locks.fetch_add (locks, std::memory_order_relaxed);
    return result;
}

safety::ProbeCounts read (const Beyond& b) { return { b.allocations.load(), b.releases.load(), b.locks.load() }; }

void clear (Beyond& b)
{
    b.allocations = 0;
    b.releases = 0;
    b.locks = 0;
}

// The slot of process() in the interface table: the Itanium C++ ABI writes a
// pointer to a virtual member as one plus the slot's byte offset.
std::size_t processSlot()
{
    auto member = &IAudioProcessor::process;
    std::uintptr_t raw = 0;
    static_assert (sizeof (member) >= sizeof (raw));
    std::memcpy (&raw, &member, sizeof (raw));
    return (raw - 1) / sizeof (void*);
}
} // namespace

bool probeOnlyThePluginsProcess (juce::AudioPluginInstance& instance, std::string& error)
{
    auto* component = static_cast<Steinberg::Vst::IComponent*> (instance.getPlatformSpecificData());
    IAudioProcessor* processor = nullptr;
    if (component == nullptr
        || component->queryInterface (IAudioProcessor::iid, reinterpret_cast<void**> (&processor)) != Steinberg::kResultOk
        || processor == nullptr)
    {
        error = "the hosted instance has no IAudioProcessor";
        return false;
    }

    auto** table = *reinterpret_cast<void***> (processor);
    auto** entry = table + processSlot();
    processor->release();
    if (*entry == reinterpret_cast<void*> (&probedProcess))
        return true;

    const auto page = (std::uintptr_t) sysconf (_SC_PAGESIZE);
    auto* first = reinterpret_cast<void*> (reinterpret_cast<std::uintptr_t> (entry) & ~(page - 1));
    if (mprotect (first, 2 * page, PROT_READ | PROT_WRITE) != 0)
    {
        error = "the plug-in's interface table cannot be made writable";
        return false;
    }
    pluginsProcess = reinterpret_cast<ProcessEntry> (*entry);
    *entry = reinterpret_cast<void*> (&probedProcess);
    mprotect (first, 2 * page, PROT_READ);
    return true;
}

void setBlockHasEditor (bool hasEditor) noexcept { blockHasEditor = hasEditor; }

ProcessProbeCounts processProbeCounts()
{
    return { processCalls.load(), read (beyondWithoutEditor), read (beyondWithEditor) };
}

void resetProcessProbe()
{
    processCalls = 0;
    clear (beyondWithoutEditor);
    clear (beyondWithEditor);
    safety::discardOffenderStacksFrom (0);
}
