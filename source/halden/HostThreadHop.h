#pragma once

#include <juce_events/juce_events.h>

#include <thread>

namespace halden
{

// Runs `change` to completion before returning, never on the message thread.
//
// A format client treats a value set on the message thread as the user's own
// edit: JUCE's VST3 client calls the host's performEdit there at once, from
// inside whatever host call we are in. A program the host itself picks must
// not come back to it that way (a host busy loading a preset waits on itself,
// and one with automation in Touch records a touch). Set from any other
// thread, the client hands the values to the host with the next block's
// output parameter changes instead, which is how a host expects to hear of
// values the plug-in changed for it.
template <typename Change>
void runOffMessageThread (Change&& change)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
    {
        change();
        return;
    }

    std::thread worker ([&change] { change(); });
    worker.join();
}

} // namespace halden
