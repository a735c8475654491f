#include "halden/controls/ParameterPoller.h"

#include "halden/controls/PolledAttachment.h"

#include <algorithm>
#include <atomic>

namespace halden
{
namespace
{
std::atomic<std::uint64_t> rounds { 0 };
std::atomic<int> attached { 0 };
} // namespace

ParameterPoller::~ParameterPoller()
{
    stopTimer();
}

void ParameterPoller::add (PolledAttachment& attachment)
{
    JUCE_ASSERT_MESSAGE_THREAD
    attachments.push_back (&attachment);
    attached.store ((int) attachments.size());
    if (! isTimerRunning())
        startTimerHz (kRoundsPerSecond);
}

void ParameterPoller::remove (PolledAttachment& attachment)
{
    JUCE_ASSERT_MESSAGE_THREAD
    attachments.erase (std::remove (attachments.begin(), attachments.end(), &attachment), attachments.end());
    attached.store ((int) attachments.size());
    if (attachments.empty())
        stopTimer();
}

void ParameterPoller::timerCallback()
{
    // By index: a control that changes may make its owner drop an attachment
    // (one left out this round is polled in the next).
    for (std::size_t i = 0; i < attachments.size(); ++i)
        attachments[i]->poll();
    rounds.fetch_add (1);
}

std::uint64_t ParameterPoller::roundsCompleted() noexcept { return rounds.load(); }

bool ParameterPoller::isPolling() noexcept { return attached.load() > 0; }
} // namespace halden
