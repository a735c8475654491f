#include "halden/look/LookAndFeel.h"

#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"

namespace halden
{
namespace
{
// Before the first layout there is no editor scale yet, so fonts follow the
// widget's own height within a wider range than the fixed-size pq look.
constexpr float minScaledSize = 9.0f;
constexpr float maxScaledSize = 36.0f;

bool isRotary (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::Rotary || style == juce::Slider::RotaryHorizontalDrag
           || style == juce::Slider::RotaryVerticalDrag || style == juce::Slider::RotaryHorizontalVerticalDrag;
}
} // namespace

LookAndFeel::LookAndFeel()
{
    const auto softCream = pq::colours::cream.withAlpha ((juce::uint8) 0xd9);
    setColour (juce::Label::textColourId, softCream);
    setColour (juce::ToggleButton::textColourId, softCream);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    if (uiScaleSet)
        return pq::uiFont (11.5f * uiScale);

    const auto size = juce::jlimit (minScaledSize, maxScaledSize, 0.46f * (float) buttonHeight);
    const auto font = pq::uiFont (size);
    return font.withHeight (
        fitTextToWidth (font, button.getButtonText(), size, (float) button.getWidth(), minScaledSize));
}

// 15 is the size at 100 %; menus grow with the editor like everything in it.
juce::Font LookAndFeel::getPopupMenuFont() { return pq::uiFont (15.0f * (uiScaleSet ? uiScale : 1.0f)); }

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    if (uiScaleSet)
        return pq::uiFont (12.0f * uiScale);
    return pq::uiFont (juce::jlimit (minScaledSize, maxScaledSize, 0.46f * (float) box.getHeight()));
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    const auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent());
    if (slider == nullptr || label.getHeight() <= 0)
        return label.getFont();

    const auto k = isRotary (slider->getSliderStyle()) ? 0.78f : 0.5f;
    return pq::uiFont (juce::jlimit (9.0f, 40.0f, (float) label.getHeight() * k));
}
} // namespace halden
