/*
 * Binds a rotary slider to one processor parameter and, when the processor has a Vary index for
 * it, to that parameter's random range. The constructor installs the callbacks; pointer events,
 * value changes and range edits then meet in refreshLabel(), which picks the name or the value as
 * text. Once setRole() has set metrics, paint() draws the text itself, scaled by width over cell
 * width; before that, the label child shows it. Typed values go from showValueEntry() to
 * takeTypedValue(), which applies them as one undoable gesture.
 */
#include "halden/controls/Knob.h"

#include "halden/controls/KnobText.h"
#include "halden/controls/ParameterMenu.h"
#include "pq/help/HelpTexts.h"
#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"
#include "pq/look/PropertyKeys.h"
#include "pq/text/TypedValue.h"

#include <cmath>

namespace halden
{
namespace
{
constexpr int varyPollMs = 66;
constexpr int maxNameLength = 32;
constexpr float nearZeroPosition = 0.002f;

// A slider without this property reads as 0, meaning no preview; paint() treats 1 as hovered and 2
// as pressed.
int previewState (const juce::Slider& slider) { return (int) slider.getProperties()[pq::keys::knobPreviewState]; }
} // namespace

Knob::Knob (BaseProcessor& owner, const juce::String& parameterID, const juce::String& name)
    : processor (owner)
{
    auto* parameter = processor.getValueTreeState().getParameter (parameterID);
    // A given name wins over the parameter's own. With an unknown ID there is no parameter, so the
    // name is used even if empty, no attachment is made and typed entry is refused.
    labelText = name.isNotEmpty() || parameter == nullptr ? name : parameter->getName (maxNameLength);

    label.setText (labelText, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, pq::colours::textSoft);
    // Clicks pass through the label, so a double-click on the name row reaches the knob's own
    // mouseDoubleClick().
    label.setInterceptsMouseClicks (false, false);

    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setName (labelText);

    if (parameter != nullptr)
    {
        attachment = std::make_unique<PolledAttachment> (*parameter, slider);
        // The parameter gives its default as a 0 to 1 position, while the slider works in real
        // units: on a linear 0 to 200 range, 0.25 becomes 50.
        slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
    }

    slider.addListener (this);
    // The rotary covers part of the knob, so its mouse events are listened to as well; otherwise
    // the text would not follow the pointer over it.
    slider.addMouseListener (this, false);
    valueEntry.onClose = [this] { refreshLabel(); };

    if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        slider.onContextMenu = [this, ranged] {
            // Stays empty unless there is a range to clear. The clearing is bracketed by the same
            // begin and end callbacks as a range edit on the slider, so it enters the history the
            // same way.
            std::function<void()> clearRange;
            if (slider.canVary() && slider.getRange() > 0.0f)
                clearRange = [this] {
                    if (slider.onEditBegin)
                        slider.onEditBegin();
                    slider.setRange (0.0f);
                    if (slider.onEditEnd)
                        slider.onEditEnd();
                    slider.update();
                };
            ParameterMenu::show (slider, *ranged, { [this] { slider.resetToDefault(); }, [this] { showValueEntry(); },
                                                    std::move (clearRange) });
        };

    const auto vi = processor.findVaryIndex (parameterID);
    // A negative index means the parameter cannot Vary: the range callbacks stay unset and the
    // timer never starts.
    if (vi >= 0)
    {
        slider.getRange = [this, vi] { return processor.getVaryAmount (vi); };
        slider.setRange = [this, vi] (float amount) { processor.setVaryAmount (vi, amount); };
        slider.onEditBegin = [this] { processor.pushHistory(); };
        // History is pushed before and after the edit, so both states are recorded. The change
        // message lets listeners such as RandomBar update their undo and redo buttons.
        slider.onEditEnd = [this]
        {
            processor.pushHistory();
            processor.sendChangeMessage();
            refreshLabel();
        };
        slider.getLive = [this, vi] { return processor.getVaryModulation (vi); };
        startTimer (varyPollMs);
    }

    auto help = pq::lookupHelp ("Spoolwane", parameterID);
    if (vi >= 0)
        help << " (Alt+drag: random range)";
    pq::setHelp (*this, labelText, help);
    // The rotary is what a screen reader meets: it reads the value with its units.
    slider.setTitle (labelText);
    slider.setDescription (help);

    addAndMakeVisible (label);
    addAndMakeVisible (slider);
}

Knob::~Knob()
{
    stopTimer();
    slider.removeMouseListener (this);
    slider.removeListener (this);
}

void Knob::setRole (pq::KnobRole role)
{
    // Must come before resized() and paint(), which choose their layout by it. The hidden label
    // still receives text, and paint() reads it back for a knob without a value row.
    metrics = pq::knobMetrics (role);
    slider.getProperties().set (pq::keys::knobRole, (int) role);
    label.setVisible (false);
    resized();
    repaint();
}

bool Knob::isPointerOver() const { return slider.isMouseOver (true); }

bool Knob::showsVaryText() const
{
    // An Alt+drag in progress counts even when the pointer has left the rotary; merely holding Alt
    // needs the pointer over it and a range above zero.
    if (slider.isAltDragging())
        return true;
    return isPointerOver() && slider.canVary() && slider.getRange() > 0.0f
           && juce::ModifierKeys::getCurrentModifiers().isAltDown();
}

juce::String Knob::currentValueText()
{
    return showsVaryText() ? slider.getVaryText() : slider.getTextFromValue (slider.getValue());
}

void Knob::refreshLabel()
{
    const auto over = isPointerOver();
    const auto text = slider.isAltDragging() || over ? currentValueText() : labelText;
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, over ? pq::colours::cream : pq::colours::textSoft);
    // With metrics the label is hidden, so changing its text draws nothing; the knob has to
    // repaint itself.
    if (metrics)
        repaint();
}

void Knob::mouseEnter (const juce::MouseEvent&) { refreshLabel(); }
void Knob::mouseExit (const juce::MouseEvent&) { refreshLabel(); }
void Knob::mouseUp (const juce::MouseEvent&) { refreshLabel(); }

// The rotary's double-clicks also arrive here through the mouse listener, with positions relative
// to the rotary. Checking the event's component first keeps them out of the bounds test.
void Knob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The rotary's own double-click resets it; the value below it is for typing.
    if (e.eventComponent == this && ! slider.getBounds().contains (e.getPosition()))
        showValueEntry();
}

bool Knob::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::returnKey || ! slider.hasKeyboardFocus (false))
        return false;
    showValueEntry();
    return true;
}

juce::Rectangle<int> Knob::valueArea() const
{
    if (! metrics || metrics->cellWidth <= 0.0f)
        return label.getBounds();
    const auto s = (float) getWidth() / metrics->cellWidth;
    // The value row counts only if it ends within the height, give or take half a pixel. This must
    // match the test in paint(), or the field would open over a different row from the one drawn.
    const auto hasValueRow = metrics->valueHeight > 0.0f
                             && (metrics->valueTop + metrics->valueHeight) * s - 0.5f <= (float) getHeight();
    const auto top = hasValueRow ? metrics->valueTop : metrics->labelTop;
    const auto height = hasValueRow ? metrics->valueHeight : metrics->labelHeight;
    const auto row = juce::Rectangle<float> (0.0f, s * top, (float) getWidth(), juce::jmax (s * height, 16.0f * s));
    // The field is at least 40 pixels wide but no wider than the knob: at a scale of 0.5 and a
    // width of 30, 56 units give 28, the minimum raises that to 40, and the knob's width cuts it
    // to 30.
    return row.withSizeKeepingCentre (juce::jmin (row.getWidth(), juce::jmax (56.0f * s, 40.0f)), row.getHeight())
        .toNearestInt();
}

void Knob::showValueEntry()
{
    if (! slider.isEnabled() || attachment == nullptr)
        return;
    const auto s = metrics && metrics->cellWidth > 0.0f ? (float) getWidth() / metrics->cellWidth : 1.0f;
    valueEntry.open (*this, slider, valueArea(), slider.getTextFromValue (slider.getValue()), s,
                     [this] (const juce::String& text) { return takeTypedValue (text); });
}

bool Knob::takeTypedValue (const juce::String& text)
{
    if (attachment == nullptr || ! slider.isEnabled())
        return false;
    // The unit is the one the knob shows: "15.0 %" -> "%", "1.50 s" -> "s".
    const auto unit = splitValueText (slider.getTextFromValue (slider.getValue()), true, false).unit;
    const auto typed = pq::typedNumber (text.toStdString(), unit.toStdString());
    if (! typed)
        return false;

    // Out-of-range input is clamped, not refused: 140 on a 0 to 100 knob sets 100.
    const auto value = juce::jlimit (slider.getMinimum(), slider.getMaximum(), *typed);
    processor.performUndoable ([this, value] {
        // The drag start is sent here and the drag end when the lambda returns. The synchronous
        // notification makes the listeners run in between, inside both the gesture and the undo
        // step.
        const juce::Slider::ScopedDragNotification gesture (slider);
        slider.setValue (value, juce::sendNotificationSync);
    });
    return true;
}

void Knob::sliderValueChanged (juce::Slider*) { refreshLabel(); }

void Knob::sliderDragStarted (juce::Slider*)
{
    if (metrics)
        refreshLabel();
}

void Knob::sliderDragEnded (juce::Slider*) { refreshLabel(); }

void Knob::timerCallback()
{
    // Runs only for knobs that can Vary. A range edit goes to the processor through setRange, not
    // through the slider's value, so the text is refreshed here while the drag lasts.
    slider.update();
    if (slider.isAltDragging())
        refreshLabel();
}

void Knob::resized()
{
    const auto width = getWidth(), height = getHeight();
    if (metrics)
    {
        // With a cell width of 80, a knob size of 48 and a width of 120, the scale is 1.5, so the
        // rotary is 72 pixels across and starts at x = 24.
        const auto s = (float) width / metrics->cellWidth;
        const auto side = juce::roundToInt (s * metrics->knobSize);
        slider.setBounds (juce::roundToInt (((float) width - s * metrics->knobSize) / 2.0f),
                          juce::roundToInt (s * metrics->knobTop), side, side);
        label.setBounds (0, juce::roundToInt (s * metrics->labelTop), width,
                         juce::roundToInt (s * metrics->labelHeight));
        return;
    }

    // At a height of 105 the label row is 15, and the rotary is 66 if the width allows, with its
    // top at 105 - 15 - 3 - 66 = 21. At a height of 8 the label takes everything and the rotary
    // shrinks to 0.
    const auto lh = juce::jmax (12, height / 7);
    const auto labelHeight = juce::jmin (height, lh);
    label.setFont (pq::uiFont (0.86f * (float) lh));
    label.setBounds (0, height - labelHeight, width, labelHeight);
    const auto k = juce::jmax (0, juce::jmin ((int) std::floor (4.4 * lh), height - labelHeight, width));
    slider.setBounds ((width - k) / 2, height - labelHeight - lh / 5 - k, k, k);
}

void Knob::paint (juce::Graphics& g)
{
    if (! metrics || metrics->cellWidth <= 0.0f)
        return;

    const auto width = (float) getWidth();
    const auto s = width / metrics->cellWidth;
    const auto preview = previewState (slider);
    const auto enabled = slider.isEnabled();

    KnobTextState state;
    state.enabled = enabled;
    state.pressed = enabled && (slider.isMouseButtonDown() || preview == 2);
    state.hot = enabled && (state.pressed || isPointerOver() || preview == 1);
    // Measured along the slider's travel, not by value: on a linear 0 to 100 knob it holds below
    // 0.2, and on a range in negative decibels it holds at the bottom end.
    state.nearZero = slider.valueToProportionOfLength (slider.getValue()) < nearZeroPosition;

    const auto labelRow = juce::Rectangle<float> (0.0f, s * metrics->labelTop, width, s * metrics->labelHeight);
    const auto valueBottom = (metrics->valueTop + metrics->valueHeight) * s - 0.5f;
    // With a value row ending at 76 units and a scale of 1.5, the limit is 113.5: a height of 114
    // shows the pill, while 113 falls back to one row shared by name and value.
    if (metrics->valueHeight <= 0.0f || valueBottom > (float) getHeight())
    {
        state.showValue = isPointerOver() || preview == 1 || preview == 2;
        // Under the pointer, refreshLabel() has already put the value or Vary text in the label. A
        // preview without the pointer still has the name there, so the value is read from the
        // slider.
        const auto text = isPointerOver() || ! state.showValue ? label.getText()
                                                               : slider.getTextFromValue (slider.getValue());
        drawCompactText (g, labelRow, s, text, wholeNumbers, state);
        return;
    }

    drawKnobName (g, labelRow, s, labelText, enabled);
    drawValuePill (g, { 0.0f, s * metrics->valueTop, width, s * metrics->valueHeight }, s,
                   splitValueText (currentValueText(), false, wholeNumbers), state);
}
} // namespace halden
