#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace pq
{
/** A component that moves: it receives a time step on every vertical blank of
    the display it is on, and from a 33 ms timer when no blanks arrive (a hidden
    window, a host that does not deliver them). It also carries the editor's
    scale so that its drawing grows with the editor. */
class AnimatedComponent : public juce::Component
{
public:
    /** Seconds of a steadily rising clock. */
    using Clock = std::function<double()>;

    /** With an empty clock, JUCE's high-resolution millisecond counter. */
    explicit AnimatedComponent (Clock clockToUse = {});
    ~AnimatedComponent() override;

    /** The editor's current scale, set on every layout; 0 until then. */
    void setDisplayScale (float newScale) noexcept { displayScale = newScale; }
    float getDisplayScale() const noexcept { return displayScale; }

    /** The display scale once set, else the height over 48 (the natural height
        of the displays), so a display drawn on its own still fills itself. */
    float getEffectiveScale() const noexcept;

    /** One step of display time; by default the whole component is redrawn. */
    virtual void animate (double deltaSeconds);

    /** A vertical blank at `blankSeconds` on the clock. The first step is a
        1/60 s frame; a long stall counts as at most 0.1 s, so nothing jumps. */
    void handleVerticalBlank (double blankSeconds);

    /** The fallback timer's tick: steps of 1/30 s, once the blanks have been
        missing for more than 0.2 s. */
    void handleFallbackTick();

    /** Repaints asked for by the animation so far. */
    int getRepaintRequestCount() const noexcept { return repaintRequests; }

    static constexpr double kFirstStepSeconds = 1.0 / 60.0;
    static constexpr double kLongestStepSeconds = 0.1;
    static constexpr double kFallbackStepSeconds = 1.0 / 30.0;
    static constexpr double kBlankTimeoutSeconds = 0.2;
    static constexpr int kFallbackIntervalMs = 33;

protected:
    /** repaint(), counted. */
    void requestRepaint();

private:
    class FallbackTimer : public juce::Timer
    {
    public:
        explicit FallbackTimer (AnimatedComponent& ownerToTick) : owner (ownerToTick) {}
        void timerCallback() override { owner.handleFallbackTick(); }

    private:
        AnimatedComponent& owner;
    };

    Clock clock;
    float displayScale = 0.0f;
    double lastBlankSeconds = 0.0;
    bool blankSeen = false;
    double lastTickSeconds = 0.0;
    int repaintRequests = 0;
    FallbackTimer fallbackTimer { *this };
    juce::VBlankAttachment vBlank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimatedComponent)
};
} // namespace pq
