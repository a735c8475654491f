/*
 * Checks the fonts and colours halden::LookAndFeel gives to JUCE components by calling its getters
 * directly, without opening a window. Button and combo box fonts have two modes, chosen by the
 * public uiScaleSet flag: sized from the component's height while it is false, from uiScale once
 * it is true. Label fonts depend instead on whether the label sits in a slider, and on that
 * slider's style.
 */
#include "halden/look/LookAndFeel.h"
#include "pq/look/Colours.h"

#include <gtest/gtest.h>

namespace
{
TEST (HaldenLookAndFeel, SoftensLabelAndToggleText)
{
    halden::LookAndFeel look;
    // JUCE reads the number as alpha, red, green, blue: f3e7d8 at 217/255, about 85 % opacity.
    const auto softCream = juce::Colour (0xd9f3e7d8);
    EXPECT_EQ (look.findColour (juce::Label::textColourId), softCream);
    EXPECT_EQ (look.findColour (juce::ToggleButton::textColourId), softCream);
    // Everything else is the shared look.
    EXPECT_EQ (look.findColour (juce::TextButton::buttonOnColourId), pq::colours::accent);
    EXPECT_FALSE (look.uiScaleSet);
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 15.0f);
}

TEST (HaldenLookAndFeel, ButtonAndComboFontsFollowTheEditorScaleOnceLaidOut)
{
    halden::LookAndFeel look;
    juce::TextButton button ("Ok");
    juce::ComboBox box;
    const struct
    {
        // At 0.46 of the height, 10 gives 4.6 and is raised to 9, 30 gives 13.8 and stays, 100
        // gives 46 and is cut to 36.
        int height;
        float buttonBefore, comboBefore;
    } cases[] = { { 10, 9.0f, 9.0f }, { 30, 0.46f * 30.0f, 0.46f * 30.0f }, { 100, 36.0f, 36.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        button.setSize (200, c.height);
        box.setSize (200, c.height);
        // One look serves all the cases, so the flag left true by the previous pass must be
        // cleared first.
        look.uiScaleSet = false;
        EXPECT_NEAR (look.getTextButtonFont (button, c.height).getHeight(), c.buttonBefore, 0.01f);
        EXPECT_NEAR (look.getComboBoxFont (box).getHeight(), c.comboBefore, 0.01f);

        look.uiScale = 1.5f;
        look.uiScaleSet = true;
        EXPECT_NEAR (look.getTextButtonFont (button, c.height).getHeight(), 11.5f * 1.5f, 0.01f);
        EXPECT_NEAR (look.getComboBoxFont (box).getHeight(), 12.0f * 1.5f, 0.01f);
    }
}

TEST (HaldenLookAndFeel, LongButtonTextShrinksButNotBelowNine)
{
    halden::LookAndFeel look;
    juce::TextButton button ("A label far too long for its button");
    button.setSize (30, 24);
    // Height alone would give 0.46 * 24 = 11.04, so 9 shows that the width counts too.
    EXPECT_NEAR (look.getTextButtonFont (button, 24).getHeight(), 9.0f, 0.01f);
}

TEST (HaldenLookAndFeel, SliderLabelsScaleWithTheirHeight)
{
    halden::LookAndFeel look;
    const struct
    {
        const char* name;
        juce::Slider::SliderStyle style;
        int labelHeight;
        // The rotary label of height 60 would get 0.78 * 60 = 46.8 and is held at 40.
        float expected;
    } cases[] = {
        { "rotary", juce::Slider::RotaryVerticalDrag, 20, 0.78f * 20.0f },
        { "rotary, clamped high", juce::Slider::Rotary, 60, 40.0f },
        { "linear", juce::Slider::LinearHorizontal, 20, 10.0f },
        { "linear, clamped low", juce::Slider::LinearHorizontal, 12, 9.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Slider slider (c.style, juce::Slider::NoTextBox);
        juce::Label label;
        slider.addAndMakeVisible (label);
        label.setSize (40, c.labelHeight);
        EXPECT_NEAR (look.getLabelFont (label).getHeight(), c.expected, 0.01f);
    }

    // Outside a slider a label keeps its own font.
    juce::Label free;
    free.setFont (juce::Font (17.0f));
    free.setSize (40, 20);
    EXPECT_FLOAT_EQ (look.getLabelFont (free).getHeight(), 17.0f);
}
} // namespace
