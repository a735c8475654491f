/*
 * Turns vertical blanks, or timer ticks when these stay away, into time steps for animate. Both
 * paths read the same clock, and lastTickSeconds tells the timer how long ago the last blank came.
 * An override of animate must call requestRepaint itself if it wants a redraw.
 */
#include "pq/display/AnimatedComponent.h"

namespace pq
{
namespace
{
double highResolutionSeconds() { return juce::Time::getMillisecondCounterHiRes() * 0.001; }
} // namespace

AnimatedComponent::AnimatedComponent (Clock clockToUse)
    : clock (clockToUse ? std::move (clockToUse) : Clock (highResolutionSeconds)),
      lastTickSeconds (clock()),
      // JUCE 7.0.5's blank callback carries no time stamp: the moment it runs is the blank's time.
      vBlank (this, [this] { handleVerticalBlank (clock()); })
{
    fallbackTimer.startTimer (kFallbackIntervalMs);
}

AnimatedComponent::~AnimatedComponent() { fallbackTimer.stopTimer(); }

float AnimatedComponent::getEffectiveScale() const noexcept
{
    return displayScale > 0.0f ? displayScale : (float) getHeight() / 48.0f;
}

void AnimatedComponent::animate (double) { requestRepaint(); }

void AnimatedComponent::handleVerticalBlank (double blankSeconds)
{
    // Blanks at 10.0 and 10.5 s give a step of 0.1, not 0.5; a time that runs backwards gives 0.
    const auto delta = blankSeen ? juce::jlimit (0.0, kLongestStepSeconds, blankSeconds - lastBlankSeconds)
                                 : kFirstStepSeconds;
    blankSeen = true;
    lastBlankSeconds = blankSeconds;
    lastTickSeconds = clock();
    animate (delta);
}

void AnimatedComponent::handleFallbackTick()
{
    // A fallback step leaves lastTickSeconds alone, so the timer keeps stepping until a blank
    // arrives.
    if (clock() - lastTickSeconds > kBlankTimeoutSeconds)
        animate (kFallbackStepSeconds);
}

void AnimatedComponent::requestRepaint()
{
    ++repaintRequests;
    repaint();
}
} // namespace pq
