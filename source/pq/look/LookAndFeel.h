#pragma once

#include "pq/knob/KnobRole.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace pq
{
/** The maker's shared look: JUCE's V4 look in the dark palette, with its own
    buttons, switches, combo boxes, labels, menus and linear sliders. Colours
    come from the palette only; fonts from the shared faces. Rotary sliders go to
    the knob painter through `drawKnob`. */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    /** The face a font on JUCE's default sans-serif name gets: italic, else
        medium for bold, else regular; null (JUCE decides) for any other name or
        a face that did not load. */
    static juce::Typeface::Ptr pickUiFace (const juce::Font&, juce::Typeface::Ptr regular, juce::Typeface::Ptr medium,
                                           juce::Typeface::Ptr italic);

    // Buttons (LookAndFeelButtons.cpp)
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool over,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool over, bool down) override;
    void changeToggleButtonWidthToFitText (juce::ToggleButton&) override;

    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;

    // Combo boxes and labels (LookAndFeelText.cpp)
    void drawComboBox (juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    // Sliders (LookAndFeelSliders.cpp)
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

protected:
    /** Paints one knob of size class `role` in `bounds` with the knob painter. */
    virtual void drawKnob (juce::Graphics&, juce::Rectangle<float> bounds, float sliderPos, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&, KnobRole role);

    /** Factor on the combo box chevron's fixed sizes (its 8-pixel limit, margin
        and room); 1 here, the editor's scale in looks that follow one. */
    virtual float getComboArrowScale() const { return 1.0f; }

    /** Size for a text button's font: shared by the default and scaled variants. */
    static float fitTextToWidth (const juce::Font& font, const juce::String& text, float size, float width,
                                 float minimum);
};
} // namespace pq
