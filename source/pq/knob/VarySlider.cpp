#include "pq/knob/VarySlider.h"

#include "pq/look/PropertyKeys.h"

namespace pq
{
namespace
{
constexpr float maxRange = 0.5f;
constexpr float pixelsPerUnit = 400.0f; // 200 pixels open the full range
constexpr float fineFactor = 0.2f;
} // namespace

void VarySlider::update()
{
    if (! canVary())
        return;

    const auto range = getRange();
    const auto live = getLive != nullptr ? getLive() : 0.0f;
    auto& props = getProperties();
    const auto shownRange = props[keys::varyRange];
    const auto shownLive = props[keys::varyLive];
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

void VarySlider::publishRange (float range) { getProperties().set (keys::varyRange, (double) range); }

void VarySlider::repaintWithParent()
{
    repaint();
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void VarySlider::mouseDown (const juce::MouseEvent& e)
{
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
        const auto range = juce::jlimit (0.0f, maxRange,
                                         dragStartRange + (dragStartY - e.position.y) / pixelsPerUnit * speed);
        setRange (range);
        publishRange (range);
        repaintWithParent();
        return;
    }
    if (isEnabled())
        juce::Slider::mouseDrag (e);
}

void VarySlider::mouseUp (const juce::MouseEvent& e)
{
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
