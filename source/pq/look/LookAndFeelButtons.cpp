/*
 * Paints text buttons and toggle switches. JUCE asks for a text button's background first and its
 * text second; the background is left to the button_face helpers, while the text code works out
 * colour, then either strokes an arrow or fits a caption. Both read the button's state afresh, so
 * nothing is kept between calls. Switches are drawn in one pass, with sizes that follow the height
 * within limits, and the width-fitting method relies on those same sizes.
 */
#include "pq/look/LookAndFeel.h"

#include "pq/look/ButtonFaces.h"
#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"
#include "pq/look/PropertyKeys.h"
#include "pq/look/Theme.h"
#include "pq/text/DisplayCase.h"

namespace pq
{
namespace
{
// Text on the bright copper face: a near-black with the accent's warmth.
const juce::Colour toggledText { 0xff1c130c };

float perceivedBrightness (juce::Colour c)
{
    // The weights add up to 1, so white gives 1. Pure red gives about 0.49 and pure green about
    // 0.83, which puts them on either side of the 0.55 threshold used for button text.
    const auto r = c.getFloatRed(), gr = c.getFloatGreen(), b = c.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * b * b);
}
} // namespace

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                        bool over, bool down)
{
    const auto state = button_face::stateOf (button, over, down);
    const auto face = button_face::chooseFace (button, state);
    // JUCE passes a text button's on colour only while it is toggled, so the customOn face looks
    // that colour up itself instead of relying on the argument.
    button_face::paint (g, face, state,
                        face == button_face::Face::customOn ? button.findColour (juce::TextButton::buttonOnColourId)
                                                            : backgroundColour);
    if (button.hasKeyboardFocus (false))
        button_face::paintFocus (g, state);
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    const auto toggled = button.getToggleState();
    const auto active = toggled || (bool) button.getProperties()[keys::lit];
    const auto onDark = isOnDark (&button);
    const auto enabled = button.isEnabled();

    // The first match wins: the button's own text colour, then contrast against its own on colour,
    // then the dark text for toggled buttons off dark ground. isColourSpecified sees only colours
    // set on the button itself, so the look's table entries never trigger these branches.
    auto colour = colours::cream;
    if (toggled && button.isColourSpecified (juce::TextButton::textColourOnId))
        colour = button.findColour (juce::TextButton::textColourOnId);
    else if (! toggled && button.isColourSpecified (juce::TextButton::textColourOffId))
        colour = button.findColour (juce::TextButton::textColourOffId);
    else if (active && button.isColourSpecified (juce::TextButton::buttonOnColourId))
        colour = perceivedBrightness (button.findColour (juce::TextButton::buttonOnColourId)) > 0.55f ? colours::shade
                                                                                                      : colours::cream;
    else if (! onDark && toggled)
        colour = toggledText;

    // For a disabled button exactly one of these two steps applies. A toggled one off dark ground
    // turns muted at full opacity; the others keep their colour at half alpha.
    if (toggled && ! enabled && ! onDark)
        colour = colours::textMuted;
    if (! enabled && ! (toggled && ! onDark))
        colour = colour.withMultipliedAlpha (0.5f);

    g.setColour (colour);

    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto text = button.getButtonText();

    if (text == "<" || text == ">")
    {
        // In a 24 x 24 button s is 3.84, so the arrow is 7.68 tall and 3.84 wide, with the 1.4
        // minimum stroke. The sign d mirrors it, and pressing moves it down one pixel.
        const auto s = 0.16f * juce::jmin (w, h);
        const auto cx = 0.5f * w, cy = 0.5f * h + (down ? 1.0f : 0.0f);
        const auto d = text == "<" ? -1.0f : 1.0f;
        juce::Path chevron;
        chevron.startNewSubPath (cx - 0.5f * s * d, cy - s);
        chevron.lineTo (cx + 0.5f * s * d, cy);
        chevron.lineTo (cx - 0.5f * s * d, cy + s);
        g.strokePath (chevron, juce::PathStrokeType (juce::jmax (0.32f * s, 1.4f), juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
        return;
    }

    g.setFont (getTextButtonFont (button, button.getHeight()));

    const auto ih = button.getHeight(), iw = button.getWidth();
    const auto compact = (bool) button.getProperties()[keys::compactChoice];
    // At a height of 24 the side padding is 2 for a compact button and 8 otherwise.
    const auto padding = compact ? juce::jmax (1, juce::roundToInt (ih / 12.0f)) : juce::jmin (ih / 2, 8);
    // A height of 24 leaves 22 for text, or 21 when the button is unconnected and off dark ground.
    // The small-height cases stop the result from going negative.
    auto textHeight = ih < 3 ? 0 : ih - 2;
    if (! button_face::isConnected (button) && ! onDark)
        textHeight = ih < 4 ? 0 : textHeight - 1;

    // A compact caption may not be squeezed horizontally; others may shrink to 80 percent of their
    // width.
    g.drawFittedText (toDisplayCase (text), { padding, 1 + (down ? 1 : 0), juce::jmax (0, iw - 2 * padding), textHeight },
                      juce::Justification::centred, 1, compact ? 1.0f : 0.8f);
}

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool over, bool)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto e = button.isEnabled() ? 1.0f : button_face::kDisabledAlpha;
    const auto on = button.getToggleState();
    const auto hasText = button.getButtonText().isNotEmpty();

    // The track is 8 to 14 high: a height of 20 gives 12.4 and a length of 22.32, and from about
    // 22.6 it stays at 14 by 25.2. A narrow button shortens the length only.
    const auto th = juce::jlimit (8.0f, 16.0f, juce::jmin (0.62f * h, 14.0f));
    const auto tw = juce::jmax (0.0f, juce::jmin (w - 2.0f, 1.8f * th));
    const auto track = juce::Rectangle<float> (hasText ? 2.0f : 0.5f * (w - tw), 0.5f * h - 0.5f * th, tw, th);
    const auto radius = 0.5f * th;
    const auto tick = button.findColour (juce::ToggleButton::tickColourId);

    g.setColour ((on ? tick : colours::raisedHigh).withMultipliedAlpha (e));
    g.fillRoundedRectangle (track, radius);

    g.setColour ((on ? tick.darker (0.35f) : (over ? colours::lineWarm : colours::switchEdge)).withMultipliedAlpha (e));
    g.drawRoundedRectangle (track.reduced (0.5f), radius, 1.0f);

    // The thumb is 3 smaller than the track and centred on its end curve, leaving a 1.5 margin
    // around it.
    const auto k = th - 3.0f;
    const auto thumbCentre = juce::Point<float> (on ? track.getRight() - radius : track.getX() + radius,
                                                 track.getCentreY());
    const auto thumb = juce::Rectangle<float> (k, k).withCentre (thumbCentre);
    g.setColour (juce::Colours::black.withAlpha (0.8f * e));
    g.fillEllipse (thumb.translated (0.0f, 0.8f));
    g.setGradientFill (juce::ColourGradient::vertical (colours::discHigh.withMultipliedAlpha (e), thumb.getY(),
                                                       colours::shade.withMultipliedAlpha (e), thumb.getBottom()));
    g.fillEllipse (thumb);

    if (button.hasKeyboardFocus (false))
    {
        g.setColour (colours::accent);
        g.drawRoundedRectangle (track.expanded (2.0f), radius + 2.0f, 1.0f);
    }

    if (hasText)
    {
        // Text is 9.92 at height 16, 12.5 at 22 and 25 at 44, where the second term grows with the
        // button.
        const auto size = juce::jlimit (9.0f, 30.0f, juce::jmin (0.62f * h, 12.5f * juce::jmax (h / 22.0f, 1.0f)));
        g.setColour (button.findColour (juce::ToggleButton::textColourId).withMultipliedAlpha (e));
        g.setFont (uiFont (size));
        // The track starts at 2, so this leaves about 7 pixels between it and the text.
        const auto textX = juce::roundToInt (tw + 9.0f);
        g.drawFittedText (button.getButtonText(), { textX, 0, juce::jmax (0, button.getWidth() - textX), button.getHeight() },
                          juce::Justification::centredLeft, 1, 0.8f);
    }
}

void LookAndFeel::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    const auto textWidth = juce::roundToInt (uiFont (12.5f).getStringWidthFloat (button.getButtonText()));
    // Beside a full-size track the text starts at 34 (25.2 + 9, rounded), so 36 leaves 2 spare.
    // Changing the track size or text offset means changing this too.
    button.setSize (textWidth + 36, button.getHeight());
}
} // namespace pq
