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
    VarySlider();

    // These two hide juce::Slider's value-range functions of the same names;
    // reach those as juce::Slider::setRange / getRange.
    std::function<float()> getRange;
    std::function<void (float)> setRange;
    std::function<void()> onEditBegin;
    std::function<void()> onEditEnd;
    std::function<float()> getLive;
    /** A right-click (or Ctrl-click on a Mac); without it the click does nothing. */
    std::function<void()> onContextMenu;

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

    /** Arrows move by 1 % of the travel (Shift 0.1 %), Page Up / Page Down by
        10 %, Home and End go to the ends; each press is one gesture. Any other
        key, or any with Ctrl, Alt or Cmd held, is left to the parents. */
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }

    /** Sets the double-click value in one gesture, as double-click and Ctrl-click do. */
    void resetToDefault();

    /** Travel a Shift-drag moves per pixel, relative to a plain drag. */
    static constexpr float kFineDragFactor = 0.1f;

private:
    void timerCallback() override { update(); }
    void publishRange (float range);
    void repaintWithParent();

    bool altDragging = false;
    bool resetClick = false;
    // A Shift-drag hands JUCE a pointer that moves at a tenth of the real one;
    // it is built up step by step so pressing or releasing Shift never jumps.
    juce::Point<float> realDragPosition, slowDragPosition;
    float dragStartRange = 0.0f;
    float dragStartY = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarySlider)
};
} // namespace pq
