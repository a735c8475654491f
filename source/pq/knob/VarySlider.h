#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace pq
{
/** The rotary inside every knob: a plain slider, plus Alt+drag to edit the
    random range its owner keeps (the "Vary" band, 0..0.5 of the travel). The
    slider does not know where the range lives; the owner supplies the hooks.
    It mirrors the range and the live offset into "pqVaryRange" and
    "pqVaryLive" for the knob painter. */
class VarySlider : public juce::Slider, private juce::Timer
{
public:
    VarySlider() = default;

    // These two hide juce::Slider's value-range functions of the same names;
    // reach those as juce::Slider::setRange / getRange.
    std::function<float()> getRange;
    std::function<void (float)> setRange;
    std::function<void()> onEditBegin;
    std::function<void()> onEditEnd;
    std::function<float()> getLive;

    /** Copies range and live offset into the properties; repaints only when either changed. */
    void update();

    /** "Vary ±25 %" for a range of 0.25; 0 without range hooks. */
    juce::String getVaryText() const;

    bool canVary() const { return getRange != nullptr && setRange != nullptr; }
    bool isAltDragging() const noexcept { return altDragging; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    void timerCallback() override { update(); }
    void publishRange (float range);
    void repaintWithParent();

    bool altDragging = false;
    float dragStartRange = 0.0f;
    float dragStartY = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarySlider)
};
} // namespace pq
