/*
 * Paints the running state of the button as a lit pill and leaves the stopped state to JUCE's own
 * text button. The layers build up in order: shadow, body, rim, glint, focus ring, text. One light
 * factor dims them all when the button is disabled, except the focus ring.
 */
#include "spoolwane_ui/RunButton.h"

#include "pq/look/Colours.h"

namespace spoolwane_ui
{
RunButton::RunButton (halden::BaseProcessor& processor) : halden::ParamButton (processor, "running", "Run") {}

void RunButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (! getToggleState())
    {
        juce::TextButton::paintButton (g, highlighted, down);
        return;
    }

    // isEnabled() already answers for the parents too.
    const auto light = isEnabled() ? 1.0f : 0.45f;
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto w = juce::jmax (width - 1.0f, 0.0f);
    // One pixel goes to the half-pixel insets and one to the shadow's offset. A 60 x 24 button
    // gives a 59 x 22 body with radius 11, and its shadow ends at 23.5, still inside.
    const auto h = juce::jmax (juce::jmax (height - 1.0f, 0.0f) - 1.0f, 0.0f);
    const auto r = h / 2.0f;

    g.setColour (juce::Colours::black.withMultipliedAlpha (0.35f * light));
    g.fillRoundedRectangle (0.5f, 1.5f, w, h, r);

    auto top = pq::colours::accentDeep.darker (0.85f);
    auto bottom = pq::colours::accentDeep.darker (0.35f);
    if (highlighted)
    {
        top = top.brighter (0.15f);
        bottom = bottom.brighter (0.15f);
    }
    top = top.withMultipliedAlpha (light);
    bottom = bottom.withMultipliedAlpha (light);
    // Swapped after the hover and disabled adjustments, so a pressed pill keeps both and only
    // turns its shading over.
    if (down)
        std::swap (top, bottom);

    const juce::Rectangle<float> body (0.5f, 0.5f, w, h);
    g.setGradientFill (juce::ColourGradient::vertical (top, 0.5f, bottom, h + 0.5f));
    g.fillRoundedRectangle (body, r);

    g.setColour (pq::colours::accentPale.withMultipliedAlpha (0.45f * light));
    g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), r, 1.0f);

    {
        // A glint along the top edge, as if the pill were lit from above.
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path shape;
        shape.addRoundedRectangle (body, r);
        // The clip keeps the glint inside the rounded body. The saved state ends with this block,
        // so the focus ring and text are not clipped.
        g.reduceClipRegion (shape);
        g.setColour (pq::colours::accentPale.withMultipliedAlpha (0.75f * light));
        g.fillRect (juce::Rectangle<float> (0.6f * r + 0.5f, 1.0f, w - 1.2f * r, 1.0f));
    }

    if (hasKeyboardFocus (false))
    {
        g.setColour (pq::colours::accent);
        // The ring uses the full height less one pixel, so it goes round the shadow as well as the
        // body.
        g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (width - 1.0f, 0.0f), juce::jmax (height - 1.0f, 0.0f), r, 1.2f);
    }

    g.setColour (pq::colours::accentPale.withMultipliedAlpha (light));
    g.setFont (getLookAndFeel().getTextButtonFont (*this, getHeight()));
    // The text drops one pixel while pressed. It stays on one line and may be squeezed to 80 % of
    // its width to fit.
    g.drawFittedText (getButtonText(),
                      juce::Rectangle<int> (6, 1 + (down ? 1 : 0), juce::jmax (getWidth() - 12, 0),
                                            juce::jmax (getHeight() - 2, 0)),
                      juce::Justification::centred, 1, 0.8f);
}
} // namespace spoolwane_ui
