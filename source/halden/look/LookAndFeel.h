#pragma once

#include "pq/look/LookAndFeel.h"

namespace halden
{
/** The framework editor's look: the maker's look with fonts that follow the
    editor's scale once the editor has laid itself out. */
class LookAndFeel : public pq::LookAndFeel
{
public:
    LookAndFeel();

    /** The editor's current scale, written by the editor on every layout; text
        buttons and combo boxes size their fonts from it once `uiScaleSet`. */
    float uiScale = 1.0f;
    bool uiScaleSet = false;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getLabelFont (juce::Label&) override;

    /** Nothing: the help bar draws the grip, in the palette, under JUCE's
        invisible resizer, which keeps the resizing. */
    void drawCornerResizer (juce::Graphics&, int, int, bool, bool) override {}

protected:
    float getComboArrowScale() const override { return uiScaleSet ? uiScale : 1.0f; }
};
} // namespace halden
