#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>
#include <vector>

namespace halden
{
class PolledAttachment;

/** The one timer on the message thread that shows parameter values on every
    bound control in the process. Controls ask the parameters instead of
    listening to them: a listener is called on whatever thread sets the value,
    which inside a host's process call is the audio thread, and handing a
    value to the message thread from there takes the message queue's lock.
    Held through a juce::SharedResourcePointer by each attachment; it runs
    while any is alive. */
class ParameterPoller : private juce::Timer
{
public:
    static constexpr int kRoundsPerSecond = 60;

    ParameterPoller() = default;
    ~ParameterPoller() override;

    void add (PolledAttachment& attachment);
    void remove (PolledAttachment& attachment);

    /** Rounds completed in this process so far: a value set before a round
        starts shows once the count has passed it. */
    static std::uint64_t roundsCompleted() noexcept;
    /** Whether any attachment is alive to be polled. */
    static bool isPolling() noexcept;

private:
    void timerCallback() override;

    std::vector<PolledAttachment*> attachments;

    JUCE_DECLARE_NON_COPYABLE (ParameterPoller)
};
} // namespace halden
