#include "Vst3ProcessProbe.h"

#include "../safety/AllocationProbe.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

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

tresult probedProcess (IAudioProcessor* self, ProcessData& data)
{
    safety::ScopedAudioThread insideThePlugin;
    return pluginsProcess (self, data);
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
