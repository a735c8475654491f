/*
 * Paints combo boxes and labels and chooses their fonts. A combo box is handled in two halves that
 * must agree: drawComboBox paints the body and arrow, while positionComboBoxText places the text
 * label inside it. Both ask hasArrowRoom with the box's size, so text gives up space only when an
 * arrow is drawn. drawLabel then paints the text, and isOnDark picks the colours for both boxes
 * and labels.
 */
#include "pq/look/LookAndFeel.h"

#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"
#include "pq/look/Theme.h"

namespace pq
{
namespace
{
constexpr float disabledBoxAlpha = 0.45f;
constexpr float disabledLabelAlpha = 0.5f;

// Below this width-to-height ratio a combo box has no room for its arrow.
constexpr float arrowRoomRatio = 2.4f;

// A box 20 pixels high has an arrow at 50 wide but none at 40.
bool hasArrowRoom (int width, int height) { return (float) width >= arrowRoomRatio * (float) height; }
} // namespace

void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool down, int, int, int, int,
                                juce::ComboBox& box)
{
    const auto w = (float) width, h = (float) height;
    // The corner radius follows the height up to a cap: 3 at 10 pixels high, 5 at 24.
    const auto r = juce::jmin (0.3f * h, 5.0f);
    const auto e = box.isEnabled() ? 1.0f : disabledBoxAlpha;
    const auto onDark = isOnDark (&box);
    // Children count as well, because the text label covers much of the box and would otherwise
    // end the hover.
    const auto over = box.isMouseOver (true);

    if (onDark)
    {
        auto fill = colours::raised;
        if (down)
            fill = fill.brighter (0.1f);
        else if (over)
            fill = fill.brighter (0.06f);
        g.setColour (fill.withMultipliedAlpha (e));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, r);
    }
    else
    {
        // The shadow goes first and one pixel lower than the body, so only its bottom edge shows.
        g.setColour (juce::Colours::black.withAlpha (0.32f * e));
        g.fillRoundedRectangle (0.5f, 1.5f, w - 1.0f, h - 2.0f, r);
        const auto top = down ? colours::capLow : colours::raised;
        const auto bottom = down ? colours::menuPressed : colours::menuFill;
        g.setGradientFill (juce::ColourGradient::vertical (top.withMultipliedAlpha (e), 0.5f,
                                                           bottom.withMultipliedAlpha (e), h - 1.5f));
        g.fillRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 2.0f, r);
        g.setColour ((over ? colours::lineWarm.withAlpha ((juce::uint8) 0xb2) : colours::lineStrong).withMultipliedAlpha (e));
        // Half a pixel inside the body, so the outer edge of the one-pixel stroke falls on the
        // body's edge.
        g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 3.0f, r, 1.0f);
    }

    if (hasArrowRoom (width, height))
    {
        const auto k = getComboArrowScale();
        // At 24 high and scale 1 the arrow size is 7.2, which puts the tip 13.2 pixels from the
        // right edge.
        const auto a = juce::jmin (0.3f * h, 8.0f * k);
        const auto x0 = w - a - 6.0f * k, y0 = 0.5f * h;
        juce::Path arrow;
        arrow.startNewSubPath (x0 - 0.42f * a, y0 - 0.2f * a);
        arrow.lineTo (x0, y0 + 0.22f * a);
        arrow.lineTo (x0 + 0.42f * a, y0 - 0.2f * a);
        g.setColour ((onDark ? colours::cream : colours::textSoft).withMultipliedAlpha (e));
        g.strokePath (arrow, juce::PathStrokeType (1.25f * k, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Drawn last so that nothing covers the ring.
    if (box.hasKeyboardFocus (true))
    {
        g.setColour (colours::accent);
        g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, r, 1.2f);
    }
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // A height of 20 gives 10.4; from 25 up the size stays at 13.
    return uiFont (juce::jlimit (9.0f, 13.0f, 0.52f * (float) box.getHeight()));
}

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto w = box.getWidth(), h = box.getHeight();
    const auto arrowRoom = hasArrowRoom (w, h) ? juce::jmin (h + 2, juce::roundToInt (20.0f * getComboArrowScale())) : 0;
    const auto margin = juce::jmin (w / 10, 8);
    const auto centred = box.getJustificationType().testFlags (juce::Justification::horizontallyCentred);

    // A 100 by 24 box at scale 1 has margin 8 and arrow room 20, so the label is 64 wide from x =
    // 8. When centred it starts at 18, which puts its middle at 50, the middle of the box.
    label.setBounds (centred ? margin + arrowRoom / 2 : margin, 0, juce::jmax (0, w - 2 * margin - arrowRoom), h);
    label.setFont (getComboBoxFont (box));
    // Setting the colour on the label also sends it down drawLabel's V2 branch.
    label.setColour (juce::Label::textColourId, colours::cream);
    label.setBorderSize ({});
}

void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto inSlider = dynamic_cast<juce::Slider*> (label.getParentComponent()) != nullptr;
    const auto editing = label.isBeingEdited();
    const auto alpha = label.isEnabled() ? 1.0f : disabledLabelAlpha;
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());

    // Only the label's own focus counts, not that of a child such as its text editor.
    if (! editing && label.hasKeyboardFocus (false))
    {
        const auto ring = label.getLocalBounds().toFloat().reduced (0.5f);
        g.setColour (colours::accent);
        g.drawRoundedRectangle (ring, juce::jmin (0.3f * ring.getHeight(), 5.0f), 1.2f);
    }

    if (! inSlider || editing)
    {
        // V2 handles editing, light surfaces and labels with their own text colour; what remains
        // is drawn in cream.
        if (! isOnDark (&label) || editing || label.isColourSpecified (juce::Label::textColourId))
        {
            juce::LookAndFeel_V2::drawLabel (g, label);
            return;
        }
        g.setColour (colours::cream.withMultipliedAlpha (alpha));
        g.setFont (getLabelFont (label));
        g.drawFittedText (label.getText(), area, label.getJustificationType(), 1, label.getMinimumHorizontalScale());
        return;
    }

    // A slider's value box: numbers in the mono face, no box around them.
    const auto font = monoFont (getLabelFont (label).getHeight(), false);
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (font);
    // An area 30 high with a 13 high font allows two lines; an area shorter than the font still
    // gets one.
    const auto lines = juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));
    g.drawFittedText (label.getText(), area, label.getJustificationType(), lines, label.getMinimumHorizontalScale());
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    // Only the height of the label's own font is kept.
    return uiFont (label.getFont().getHeight());
}
} // namespace pq
