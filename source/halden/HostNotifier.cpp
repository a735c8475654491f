#include "HostNotifier.h"

#include "ParameterKind.h"

namespace halden
{

HostNotifier::HostNotifier (juce::AudioProcessor& processorToAnnounce, const std::vector<juce::RangedAudioParameter*>& ranged)
    : processor (processorToAnnounce), rangedParameters (ranged)
{
    // A notice may be posted from whatever thread the host uses; creating the
    // shared master now keeps that first-use construction off those threads.
    juce::WeakReference<HostNotifier> { this };
}

HostNotifier::~HostNotifier()
{
    masterReference.clear();
}

void HostNotifier::tellHost (bool programChanged)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
    {
        if (programChanged)
            processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
        return;
    }

    if (programChanged)
        programChangePending = true;

    const auto ticket = ticketCounter.fetch_add (1) + 1;
    juce::MessageManager::callAsync ([weak = juce::WeakReference<HostNotifier> (this), ticket] {
        if (auto* notifier = weak.get())
            notifier->finish (ticket);
    });
}

void HostNotifier::finish (juce::uint32 ticket)
{
    if (ticket != ticketCounter.load())
        return;

    // Announcing a value again is harmless to everything that listens, and it
    // is how the VST3 client learns it on this thread: straight into the
    // controller and on to the host.
    for (auto* ranged : rangedParameters)
        if (ranged != nullptr)
            setWithGesture (*ranged, ranged->getValue());

    if (programChangePending.exchange (false))
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
}

} // namespace halden
