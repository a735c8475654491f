/*
 * Draws single-value linear sliders in two forms, a filled bar or a thin track with a thumb, and
 * passes two- and three-value sliders to JUCE's V4 look. The slider position arrives as a pixel
 * coordinate, not a proportion, and is used directly as the edge of the fill and the centre of the
 * thumb. Both forms take their value colour from one helper, so a slider's own track colour and
 * its disabled state act alike in each. The text box is JUCE's, restyled after it is made.
 */
#include "pq/look/LookAndFeel.h"

#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"
#include "pq/look/PropertyKeys.h"
#include "pq/look/Theme.h"

namespace pq
{
namespace
{
constexpr float disabledSliderAlpha = 0.5f;
constexpr float barRadius = 4.0f;
constexpr float trackThickness = 4.0f;
constexpr float thumbLength = 9.0f;
constexpr float thumbMaxAcross = 16.0f;

bool isBipolar (const juce::Slider& slider)
{
    // An explicit property wins in either direction. Without one the range must have zero strictly
    // inside: -12 to 12 counts, 0 to 10 does not.
    const auto& props = slider.getProperties();
    if (props.contains (keys::bipolar))
        return (bool) props[keys::bipolar];
    return slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;
}

juce::Colour valueColour (const juce::Slider& slider, juce::Colour fallback)
{
    // Only a colour set on the slider itself replaces the fallback; the look's own track colour is
    // not considered, which lets bars keep their translucent accent.
    const auto colour = slider.isColourSpecified (juce::Slider::trackColourId)
                            ? slider.findColour (juce::Slider::trackColourId)
                            : fallback;
    return colour.withMultipliedAlpha (slider.isEnabled() ? 1.0f : disabledSliderAlpha);
}

void drawBar (juce::Graphics& g, juce::Rectangle<float> bar, float sliderPos, bool vertical, juce::Slider& slider)
{
    const auto onDark = isOnDark (&slider);
    g.setColour (onDark ? colours::raised : colours::well);
    g.fillRoundedRectangle (bar, barRadius);

    // A vertical bar fills from the position down to the bottom, a horizontal one from the left
    // edge to the position.
    const auto value = vertical ? bar.withTop (sliderPos) : bar.withRight (sliderPos);
    {
        const juce::Graphics::ScopedSaveState saved (g);
        // Painting the whole bar through a clip keeps its rounded outer corners and gives the
        // value a straight edge; rounding the value rectangle itself would bend that edge. The
        // saved state ends with this block so the outline below is not clipped.
        g.reduceClipRegion (value.toNearestInt());
        g.setColour (valueColour (slider, colours::accent.withAlpha ((juce::uint8) 0x8c)));
        g.fillRoundedRectangle (bar, barRadius);
    }

    g.setColour (onDark ? juce::Colours::black.withAlpha ((juce::uint8) 0x4c) : colours::line);
    // The half-pixel inset keeps the one-pixel line inside the bar.
    g.drawRoundedRectangle (bar.reduced (0.5f), barRadius, 1.0f);
}

void drawTrackAndThumb (juce::Graphics& g, juce::Rectangle<float> bounds, float sliderPos, bool vertical,
                        juce::Slider& slider)
{
    const auto track = vertical ? bounds.withSizeKeepingCentre (trackThickness, bounds.getHeight())
                                : bounds.withSizeKeepingCentre (bounds.getWidth(), trackThickness);
    const auto radius = 0.5f * trackThickness;
    g.setColour (colours::raisedHigh);
    g.fillRoundedRectangle (track, radius);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x40));
    g.drawRoundedRectangle (track, radius, 0.75f);

    // The fill starts at zero for a bipolar slider, otherwise at the low end, which is the bottom
    // when vertical because y grows downwards.
    const auto origin = isBipolar (slider) ? (float) slider.getPositionOfValue (0.0)
                                           : (vertical ? track.getBottom() : track.getX());
    // Ordering the two ends keeps the length from going negative when the value lies below the
    // origin. With zero at x = 60, a position of 90 fills 60 to 90 and a position of 30 fills 30
    // to 60.
    const auto from = juce::jmin (origin, sliderPos), to = juce::jmax (origin, sliderPos);
    const auto filled = vertical ? track.withY (from).withHeight (to - from) : track.withX (from).withWidth (to - from);
    g.setColour (valueColour (slider, colours::accent));
    g.fillRoundedRectangle (filled, radius);

    // The thumb is 9 long and up to 16 across; a horizontal slider only 12 high gets a thumb 12
    // across.
    const auto across = juce::jmin (thumbMaxAcross, vertical ? bounds.getWidth() : bounds.getHeight());
    const auto centre = vertical ? juce::Point<float> (track.getCentreX(), sliderPos)
                                 : juce::Point<float> (sliderPos, track.getCentreY());
    const auto thumb = (vertical ? juce::Rectangle<float> (across, thumbLength)
                                 : juce::Rectangle<float> (thumbLength, across))
                           .withCentre (centre);
    const auto corner = 3.0f;

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xb4));
    // The shadow goes down first, one pixel lower, so the thumb covers all but its bottom rim.
    g.fillRoundedRectangle (thumb.translated (0.0f, 1.0f), corner);
    g.setGradientFill (juce::ColourGradient::vertical (colours::discHigh, thumb.getY(), colours::shade,
                                                       thumb.getBottom()));
    g.fillRoundedRectangle (thumb, corner);
    g.setColour (slider.isMouseOverOrDragging() ? colours::lineWarm : colours::thumbEdge);
    g.drawRoundedRectangle (thumb.reduced (0.5f), corner, 1.0f);

    if (slider.hasKeyboardFocus (false))
    {
        g.setColour (colours::accent);
        g.drawRoundedRectangle (thumb.expanded (1.5f), 3.5f, 1.0f);
    }
}
} // namespace

void LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                    juce::Slider& slider)
{
    // These styles have more than one thumb, and the painters here handle a single position.
    if (slider.isTwoValue() || slider.isThreeValue())
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                slider);
        return;
    }

    const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat();
    if (slider.isBar())
        drawBar (g, bounds, sliderPos, style == juce::Slider::LinearBarVertical, slider);
    else
        drawTrackAndThumb (g, bounds, sliderPos, slider.isVertical(), slider);
}

juce::Label* LookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    // These settings must follow the base call, which copies the slider's text box colours onto
    // the label. Being set on the label itself, they win over the look's table. The caller takes
    // ownership of the returned label.
    label->setFont (monoFont (12.5f, false));
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineWhenEditingColourId, colours::accent);
    return label;
}
} // namespace pq
