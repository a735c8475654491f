/*
 * Keeps one line of help in step with the pointer. A timer finds the component under the pointer,
 * describeHover() turns it into a HelpLine, and a repaint follows only when that differs from the
 * line held. Painting and the fit test share textArea() and getBodyFont(), so both work from the
 * same width and font size. The bar needs a parent to describe anything; without one the idle text
 * stays.
 */
#include "pq/help/HelpBar.h"

#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"

namespace pq
{
namespace
{
// The pointer that the help follows: the mouse, or on a touch-only system the
// first finger.
const juce::MouseInputSource* helpPointer()
{
    // A mouse wins wherever it stands in the list; otherwise the first source is taken, and null
    // comes back when there are no sources, which the timer treats as nothing hovered.
    const auto& desktop = juce::Desktop::getInstance();
    for (const auto& source : desktop.getMouseSources())
        if (source.isMouse())
            return &source;
    return desktop.getNumMouseSources() > 0 ? desktop.getMouseSource (0) : nullptr;
}

// Draws `text` left-aligned in a box as wide as the text (plus a little
// slack) taken from the left of `area`, and returns what is left.
juce::Rectangle<float> drawFitted (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                   juce::Colour colour, juce::Rectangle<float> area)
{
    // The box never grows past `area`, so a long text is cut with an ellipsis and the caller gets
    // back an empty remainder.
    const auto width = juce::jmin (area.getWidth(), font.getStringWidthFloat (text) + 2.0f);
    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, area.removeFromLeft (width), juce::Justification::centredLeft, true);
    return area;
}
} // namespace

HelpBar::HelpBar (const juce::String& idle) : idleText (idle)
{
    // With clicks let through, the hit test also passes over the bar itself, so the pointer finds
    // what lies behind it.
    setInterceptsMouseClicks (false, false);
    startTimer (pollIntervalMs);
}

HelpBar::~HelpBar() { stopTimer(); }

void HelpBar::setScale (float newScale)
{
    if (newScale != scale)
    {
        scale = newScale;
        repaint();
    }
}

bool HelpBar::showHelpFor (juce::Component* underPointer)
{
    const auto next = describeHover (underPointer, getParentComponent());
    // The timer asks 20 times a second, so an unchanged line must end here without a repaint.
    if (next == line)
        return false;
    line = next;
    repaint();
    return true;
}

bool HelpBar::showHelpAt (juce::Point<int> positionInEditor)
{
    auto* editor = getParentComponent();
    return showHelpFor (editor != nullptr ? editor->getComponentAt (positionInEditor) : nullptr);
}

void HelpBar::timerCallback()
{
    const auto* pointer = helpPointer();
    showHelpFor (pointer != nullptr ? pointer->getComponentUnderMouse() : nullptr);
}

juce::Rectangle<float> HelpBar::textArea() const
{
    const auto s = scale;
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The badge diameter, worked out the same way in paint(); change both together. At scale 1 in
    // a 600 by 24 bar it is min (14, 13.2) = 13.2, so the text starts at 14 + 13.2 + 10 = 37.2 and
    // is 600 - 37.2 - 28 = 534.8 wide.
    const auto d = juce::jmin (14.0f * s, 0.55f * h);
    const auto x0 = 14.0f * s + d + 10.0f * s;
    // The right end keeps room for the resize grip.
    const auto textWidth = juce::jmax (0.0f, juce::jmax (0.0f, w - x0) - 28.0f * s);
    return { x0, 0.0f, textWidth, h };
}

juce::Font HelpBar::getBodyFont() const { return uiFont (juce::jmin ((float) getHeight() / 2.0f, 12.5f * scale)); }

bool HelpBar::showsWhole (const HelpLine& shown) const
{
    const auto body = getBodyFont();
    const auto nameFont = makeFont (uiMediumTypeface(), body.getHeight(), juce::Font::bold);
    // Adds up what paint() lays out: each fitted box has 2 pixels of slack, then a gap of 10 after
    // the name and 12 after the value, both scaled. An empty value costs neither box nor gap.
    auto needed = nameFont.getStringWidthFloat (shown.name) + 2.0f + 10.0f * scale + body.getStringWidthFloat (shown.text);
    if (shown.value.isNotEmpty())
        needed += nameFont.getStringWidthFloat (shown.value) + 2.0f + 12.0f * scale;
    return needed <= textArea().getWidth();
}

void HelpBar::paint (juce::Graphics& g)
{
    const auto s = scale;
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 140));
    g.setColour (colours::accentLight.withAlpha ((juce::uint8) 31));
    g.fillRect (0.0f, 0.0f, w, juce::jmax (1.0f, 0.75f * s));

    const auto d = juce::jmin (14.0f * s, 0.55f * h);
    const juce::Rectangle<float> badge (14.0f * s, h / 2.0f - d / 2.0f, d, d);
    g.setColour (colours::textFaint);
    g.fillEllipse (badge);
    g.setColour (colours::inkEdge);
    g.setFont (makeFont (uiMediumTypeface(), 0.78f * d, juce::Font::bold));
    g.drawText ("i", badge, juce::Justification::centred, false);

    g.setColour (colours::textFaint.withAlpha ((juce::uint8) 153));
    const auto gripThickness = juce::jmax (1.0f, 1.3f * s);
    for (int k = 0; k < 3; ++k)
    {
        // The three strokes reach 5, 9 and 13 scaled pixels from the corner, which makes parallel
        // diagonals of growing length.
        const auto reach = (float) (4 * k + 5) * s;
        g.drawLine (w - reach, h - 3.0f * s, w - 3.0f * s, h - reach, gripThickness);
    }

    auto area = textArea();
    const auto bodyFont = getBodyFont();
    const auto nameFont = makeFont (uiMediumTypeface(), bodyFont.getHeight(), juce::Font::bold);

    // An empty name is what marks a line with nothing to show, so the value and text are not
    // looked at.
    if (line.name.isEmpty())
    {
        g.setColour (colours::textFaint);
        g.setFont (bodyFont);
        g.drawText (idleText, area, juce::Justification::centredLeft, true);
        return;
    }

    // The name takes its room first, then the value, and the explanation gets what is left, so in
    // a narrow bar the explanation is the first to be shortened.
    area = drawFitted (g, line.name, nameFont, colours::accentLight, area);
    area.removeFromLeft (juce::jmin (area.getWidth(), 10.0f * s));
    if (line.value.isNotEmpty())
    {
        area = drawFitted (g, line.value, nameFont, colours::cream, area);
        area.removeFromLeft (juce::jmin (area.getWidth(), 12.0f * s));
    }
    g.setColour (colours::textFaint);
    g.setFont (bodyFont);
    g.drawText (line.text, area, juce::Justification::centredLeft, true);
}
} // namespace pq
