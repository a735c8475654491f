/*
 * Sets up the shared look and answers JUCE's questions about fonts. The constructor installs the
 * colour scheme, then the default face, then a table of widget colours, and that order matters
 * because the scheme writes widget colours of its own. Later, font requests pass through a face
 * picker before JUCE's own lookup. Rotary sliders are sorted by whether they carry a size class,
 * and both routes end in one virtual method that hands over to the knob painter.
 */
#include "pq/look/LookAndFeel.h"

#include "pq/knob/KnobLook.h"

#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"
#include "pq/look/Theme.h"

namespace pq
{
namespace
{
// The V4 scheme's text and outline sit a touch apart from the palette's cream
// and line so that JUCE's derived colours (menus, scroll bars, list rows) read
// slightly cooler than our own widgets.
const juce::Colour schemeText { 0xffefe5d8 };
const juce::Colour schemeOutline { 0xff2e2f35 };

juce::LookAndFeel_V4::ColourScheme darkScheme()
{
    // The values are positional, in JUCE's order: window, widget and menu background, outline,
    // default text, default fill, highlighted text, highlighted fill, menu text. Swapping two
    // compiles without complaint and recolours unrelated widgets.
    return { colours::ink,        colours::surface, colours::raised,
             schemeOutline,       schemeText,       colours::accent,
             schemeText,          colours::highlightFill, schemeText };
}

struct ColourEntry
{
    int id;
    juce::Colour colour;
};

// An entry with this colour hides a part that the scheme would otherwise paint, such as the
// outline of a combo box or slider text box. Leaving the id out of the table would bring that
// outline back.
const juce::Colour clear = juce::Colours::transparentBlack;

// Every widget colour the look sets, in one table.
const ColourEntry widgetColours[] = {
    { juce::ResizableWindow::backgroundColourId, colours::ink },
    { juce::DocumentWindow::textColourId, schemeText },
    { juce::Label::textColourId, colours::textSoft },
    { juce::Label::backgroundWhenEditingColourId, colours::raised },
    { juce::Label::textWhenEditingColourId, schemeText },
    { juce::Label::outlineWhenEditingColourId, colours::accent },
    { juce::Slider::rotarySliderFillColourId, colours::accent },
    { juce::Slider::rotarySliderOutlineColourId, colours::raisedHigh },
    { juce::Slider::trackColourId, colours::accent },
    { juce::Slider::backgroundColourId, colours::well },
    { juce::Slider::thumbColourId, colours::raised },
    { juce::Slider::textBoxTextColourId, colours::textSoft },
    { juce::Slider::textBoxOutlineColourId, clear },
    { juce::Slider::textBoxBackgroundColourId, clear },
    { juce::Slider::textBoxHighlightColourId, colours::accent.withAlpha ((juce::uint8) 0x59) },
    { juce::TextButton::buttonColourId, colours::raised },
    { juce::TextButton::buttonOnColourId, colours::accent },
    { juce::TextButton::textColourOffId, colours::cream },
    { juce::TextButton::textColourOnId, colours::cream },
    { juce::ToggleButton::textColourId, colours::textSoft },
    { juce::ToggleButton::tickColourId, colours::accent },
    { juce::ToggleButton::tickDisabledColourId, colours::textDisabled },
    { juce::ComboBox::backgroundColourId, clear },
    { juce::ComboBox::outlineColourId, clear },
    { juce::ComboBox::textColourId, colours::cream },
    { juce::ComboBox::arrowColourId, colours::textSoft },
    { juce::ComboBox::buttonColourId, colours::raised },
    { juce::PopupMenu::backgroundColourId, colours::menuFill },
    { juce::PopupMenu::textColourId, colours::cream },
    { juce::PopupMenu::headerTextColourId, colours::textMuted },
    { juce::PopupMenu::highlightedBackgroundColourId, colours::accent },
    { juce::PopupMenu::highlightedTextColourId, colours::cream },
    { juce::TextEditor::backgroundColourId, colours::raised },
    { juce::TextEditor::textColourId, schemeText },
    { juce::TextEditor::outlineColourId, colours::line },
    { juce::TextEditor::focusedOutlineColourId, colours::accent },
    { juce::TextEditor::highlightColourId, colours::accent.withAlpha ((juce::uint8) 0x4c) },
    { juce::CaretComponent::caretColourId, schemeText },
    { juce::AlertWindow::backgroundColourId, colours::surface },
    { juce::AlertWindow::textColourId, schemeText },
    { juce::AlertWindow::outlineColourId, colours::line },
    { juce::TooltipWindow::backgroundColourId, colours::tooltipFill },
    { juce::TooltipWindow::textColourId, colours::cream },
    { juce::TooltipWindow::outlineColourId, colours::inkEdge },
    { juce::ScrollBar::thumbColourId, colours::lineWarm.withAlpha ((juce::uint8) 0x99) },
    { juce::ListBox::backgroundColourId, colours::surface },
    { juce::ListBox::outlineColourId, clear },
    { juce::TabbedButtonBar::tabTextColourId, colours::textMuted },
    { juce::TabbedButtonBar::frontTextColourId, schemeText },
    { juce::TabbedComponent::outlineColourId, colours::line },
    { juce::GroupComponent::outlineColourId, colours::line },
    { juce::GroupComponent::textColourId, colours::textMuted },
};
} // namespace

LookAndFeel::LookAndFeel()
{
    // Must come before the table loop: setting a scheme makes JUCE reassign its widget colours,
    // which would overwrite the entries below.
    setColourScheme (darkScheme());

    // With no embedded face, JUCE's own default stays in place.
    if (auto face = uiTypeface())
        setDefaultSansSerifTypeface (face);

    // These are defaults of the look. A colour set on a component itself still wins in findColour.
    for (const auto& entry : widgetColours)
        setColour (entry.id, entry.colour);
}

juce::Typeface::Ptr LookAndFeel::pickUiFace (const juce::Font& font, juce::Typeface::Ptr regular,
                                             juce::Typeface::Ptr medium, juce::Typeface::Ptr italic)
{
    // Fonts that name another family, such as those built directly on an embedded face, must not
    // be replaced by the UI face.
    if (font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName())
        return nullptr;
    // Italic is tested first, so a bold italic font gets the italic face. If that face failed to
    // load, the same font falls through to medium, and a plain italic one to regular.
    if (font.isItalic() && italic != nullptr)
        return italic;
    if (font.isBold())
        return medium;
    return regular;
}

juce::Typeface::Ptr LookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // A null pick goes on to JUCE. For a bold default font whose medium face is missing, that
    // still leads to the default typeface set in the constructor.
    if (auto face = pickUiFace (font, uiTypeface(), uiMediumTypeface(), uiItalicTypeface()))
        return face;
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

juce::Font LookAndFeel::getAlertWindowTitleFont()
{
    // The bold flag counts only if the medium face is missing; makeFont ignores it for an embedded
    // face, which has its weight built in.
    return makeFont (uiMediumTypeface(), 15.0f, juce::Font::bold);
}

juce::Font LookAndFeel::getAlertWindowMessageFont() { return uiFont (12.5f); }
juce::Font LookAndFeel::getAlertWindowFont() { return uiFont (12.5f); }

void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The fill goes through findColour, so changing the menu background id takes effect here,
    // whereas the border is fixed to the palette's line colour.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (colours::line);
    g.drawRect (0, 0, width, height, 1);
}

juce::Font LookAndFeel::getPopupMenuFont() { return uiFont (13.5f); }

float LookAndFeel::fitTextToWidth (const juce::Font& font, const juce::String& text, float size, float width,
                                   float minimum)
{
    // Measures once at `size` and scales in proportion. On a button 100 wide the room is 86, so
    // text 107.5 wide at size 13 comes back as 13 x 86 / 107.5 = 10.4. At the minimum the text may
    // still be wider than the room, so the drawing code has to cope with that. Empty text keeps
    // its size.
    const auto textWidth = font.withHeight (size).getStringWidthFloat (text);
    const auto room = 0.86f * width;
    if (textWidth > room && textWidth > 0.0f)
        return juce::jmax (minimum, size * room / textWidth);
    return size;
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // A height of 22 gives 11.44; the limits apply below about 17.3 and from 25 upwards.
    const auto size = juce::jlimit (9.0f, 13.0f, 0.52f * (float) buttonHeight);
    const auto font = uiFont (size);
    return font.withHeight (fitTextToWidth (font, button.getButtonText(), size, (float) button.getWidth(), 8.0f));
}

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat();
    // A slider with a role keeps its full bounds, even when they are not square or are very small.
    if (const auto role = readKnobRole (slider))
    {
        drawKnob (g, bounds, sliderPos, rotaryStartAngle, rotaryEndAngle, slider, *role);
        return;
    }

    // Sliders that were never given a size class (the generic editor's) are
    // drawn as standard knobs in the largest centred square.
    const auto side = (float) juce::jmin (width, height);
    // Under 8 pixels a knob without a role is left out entirely.
    if (side < 8.0f)
        return;
    drawKnob (g, bounds.withSizeKeepingCentre (side, side), sliderPos, rotaryStartAngle, rotaryEndAngle, slider, KnobRole::standard);
}

void LookAndFeel::drawKnob (juce::Graphics& g, juce::Rectangle<float> bounds, float sliderPos, float rotaryStartAngle,
                            float rotaryEndAngle, juce::Slider& slider, KnobRole role)
{
    // The pq:: prefix is needed: inside the class the plain name finds the member, which hides the
    // free function. Both routes of drawRotarySlider arrive here, so an override of this method
    // sees each knob.
    pq::drawKnob (g, bounds, makeKnobLook (slider, sliderPos, rotaryStartAngle, rotaryEndAngle), role);
}
} // namespace pq
