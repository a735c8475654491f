/*
 * Routes each mouse press to one of four actions: context menu, reset to default, editing the
 * random range, or the normal slider drag. mouseDown() makes the choice and records it in
 * resetClick and altDragging, which mouseDrag() and mouseUp() then follow, so the base slider gets
 * a drag or release only for a press it was given. The range itself is reached through the owner's
 * hooks, while copies in the slider's properties feed the painter. Keys move the value in steps of
 * travel, not of value.
 */
#include "pq/knob/VarySlider.h"

#include "pq/look/PropertyKeys.h"

#include <cmath>
#include <utility>

namespace pq
{
namespace
{
constexpr float maxRange = 0.5f;
constexpr float pixelsPerUnit = 400.0f; // 200 pixels open the full range
constexpr float fineFactor = 0.2f;

constexpr double keyStep = 0.01;
constexpr double fineKeyStep = 0.001;
constexpr double pageStep = 0.1;

bool isResetClick (const juce::ModifierKeys& mods)
{
    // Needs the left button, and Alt rules it out, so Ctrl+Alt+click can still start a range edit.
    return mods.isLeftButtonDown() && (mods.isCtrlDown() || mods.isCommandDown()) && ! mods.isAltDown();
}
} // namespace

VarySlider::VarySlider()
{
    // Reachable by Tab; a click never takes the focus (the editor sees to that).
    setWantsKeyboardFocus (true);
}

void VarySlider::resetToDefault()
{
    if (! isEnabled() || ! isDoubleClickReturnEnabled())
        return;
    // Opens and closes a drag gesture around the change; the synchronous notification makes
    // listeners hear the value inside it.
    const ScopedDragNotification gesture (*this);
    setValue (getDoubleClickReturnValue(), juce::sendNotificationSync);
}

bool VarySlider::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (! isEnabled() || mods.isCtrlDown() || mods.isCommandDown() || mods.isAltDown())
        return false;

    const auto code = key.getKeyCode();
    const auto step = mods.isShiftDown() ? fineKeyStep : keyStep;
    // Stepping the proportion makes each press move the knob by the same angle even when the range
    // is skewed.
    const auto position = valueToProportionOfLength (getValue());
    double target = 0.0;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        target = position + step;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        target = position - step;
    else if (code == juce::KeyPress::pageUpKey)
        target = position + pageStep * step / keyStep;
    else if (code == juce::KeyPress::pageDownKey)
        target = position - pageStep * step / keyStep;
    else if (code == juce::KeyPress::homeKey)
        target = 0.0;
    else if (code == juce::KeyPress::endKey)
        target = 1.0;
    else
        return false;

    auto value = proportionOfLengthToValue (juce::jlimit (0.0, 1.0, target));
    // A stepped parameter would snap a small step back to where it was.
    const auto interval = getInterval();
    // With 0..10 in steps of 1, a press at 5 aims for 5.1, less than half a step away, so it
    // becomes 6. When the target equals the position, as for Home at the start, nothing is forced.
    if (interval > 0.0 && std::abs (snapValue (value, notDragging) - getValue()) < interval * 0.5 && target != position)
        value = getValue() + (target > position ? interval : -interval);

    const ScopedDragNotification gesture (*this);
    setValue (value, juce::sendNotificationSync);
    return true;
}

void VarySlider::update()
{
    if (! canVary())
        return;

    const auto range = getRange();
    const auto live = getLive != nullptr ? getLive() : 0.0f;
    auto& props = getProperties();
    const auto shownRange = props[keys::varyRange];
    const auto shownLive = props[keys::varyLive];
    // A missing or non-numeric property counts as changed, so the first call publishes. A float
    // survives the trip through double exactly, which makes the plain comparison reliable.
    const auto rangeChanged = ! (shownRange.isDouble() || shownRange.isInt()) || (float) (double) shownRange != range;
    if (! rangeChanged && props.contains (keys::varyLive) && (float) (double) shownLive == live)
        return;

    props.set (keys::varyRange, (double) range);
    props.set (keys::varyLive, (double) live);
    repaint();
}

juce::String VarySlider::getVaryText() const
{
    const auto range = canVary() ? getRange() : 0.0f;
    return juce::String (juce::CharPointer_UTF8 ("Vary \xc2\xb1")) + juce::String (juce::roundToInt (range * 100.0f))
           + " %";
}

// Stores the range without a repaint. A following update() then sees no change in it, so the
// caller has to repaint.
void VarySlider::publishRange (float range) { getProperties().set (keys::varyRange, (double) range); }

void VarySlider::repaintWithParent()
{
    repaint();
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void VarySlider::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        // The value never moves on a right-click, whatever the drag does.
        resetClick = true;
        if (onContextMenu)
            onContextMenu();
        return;
    }
    resetClick = isResetClick (e.mods);
    if (resetClick)
    {
        resetToDefault();
        return;
    }
    // Both start at the press point, so the first drag step is measured from there.
    realDragPosition = slowDragPosition = e.position;
    if (e.mods.isAltDown() && canVary() && isEnabled())
    {
        altDragging = true;
        dragStartRange = getRange();
        dragStartY = e.position.y;
        if (onEditBegin)
            onEditBegin();
        repaint();
        return;
    }
    juce::Slider::mouseDown (e);
}

void VarySlider::mouseDrag (const juce::MouseEvent& e)
{
    if (altDragging)
    {
        const auto speed = e.mods.isShiftDown() ? fineFactor : 1.0f;
        // Measured from the press, upwards positive: 100 pixels up from 0.1 gives 0.35, or 0.15
        // with Shift held.
        const auto range = juce::jlimit (0.0f, maxRange,
                                         dragStartRange + (dragStartY - e.position.y) / pixelsPerUnit * speed);
        setRange (range);
        publishRange (range);
        repaintWithParent();
        return;
    }
    if (resetClick || ! isEnabled())
        return;
    const auto moved = e.position - realDragPosition;
    realDragPosition = e.position;
    // Only the movement since the last event is scaled: 50 pixels plain and then 50 with Shift
    // move the slider's pointer by 55.
    slowDragPosition += e.mods.isShiftDown() ? moved * kFineDragFactor : moved;
    juce::Slider::mouseDrag (e.withNewPosition (slowDragPosition));
}

void VarySlider::mouseUp (const juce::MouseEvent& e)
{
    // Clears the flag for the next press and keeps the release from the base slider, which never
    // saw this press.
    if (std::exchange (resetClick, false))
        return;
    if (altDragging)
    {
        altDragging = false;
        if (onEditEnd)
            onEditEnd();
        repaintWithParent();
        return;
    }
    juce::Slider::mouseUp (e);
}

void VarySlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Alt+double-click sets the range to 0 and leaves the value alone; without Alt the base slider
    // handles the double-click.
    if (e.mods.isAltDown() && canVary())
    {
        if (onEditBegin)
            onEditBegin();
        setRange (0.0f);
        publishRange (0.0f);
        if (onEditEnd)
            onEditEnd();
        repaint();
        return;
    }
    if (isEnabled())
        juce::Slider::mouseDoubleClick (e);
}
} // namespace pq
