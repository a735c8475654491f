#include "Vst3ProcessProbe.h"

#include "../safety/AllocationProbe.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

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

// Whether the instance whose block runs on this thread has its editor open:
// JUCE's ParameterAttachment, behind every control of an open editor, hears a
// value the host sends within a block on the audio thread and posts a message
// from there (a lock, and now and then the message queue grows).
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
    const auto locks = beyond (after.locks - before.locks, kClientLocksPerCall);
    processCalls.fetch_add (1, std::memory_order_relaxed);
    // The stacks kept are those of allocations made with no editor open;
    // locks are only counted.
    if (allocations + releases == 0 || blockHasEditor)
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
