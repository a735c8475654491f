#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace halden
{

// Tells the host what a multi-parameter change did. On the message thread
// JUCE's VST3 client has already written every value to the edit controller,
// so the host is told at once. Off it (a host picking the program from its own
// thread) the client only queues the values for the host to collect after the
// next block, while a program-changed notice asks the host to re-read the
// controller as soon as the message thread runs; a host that re-reads first
// finds the old values and sends them back to the processor. So there the
// notice waits for the message thread, where every current value is handed
// to the controller first.
class HostNotifier
{
public:
    // Entry i of `ranged` is parameter i or null; it is read when a notice
    // is finished, so it may be filled in after construction.
    HostNotifier (juce::AudioProcessor& processorToAnnounce, const std::vector<juce::RangedAudioParameter*>& ranged);
    ~HostNotifier();

    void tellHost (bool programChanged);

private:
    void finish (juce::uint32 ticket);

    juce::AudioProcessor& processor;
    const std::vector<juce::RangedAudioParameter*>& rangedParameters;

    // The newest notice queued for the message thread; older ones step aside
    // so that only the latest values are announced.
    std::atomic<juce::uint32> ticketCounter { 0 };
    std::atomic<bool> programChangePending { false };

    JUCE_DECLARE_WEAK_REFERENCEABLE (HostNotifier)
    JUCE_DECLARE_NON_COPYABLE (HostNotifier)
};

} // namespace halden
