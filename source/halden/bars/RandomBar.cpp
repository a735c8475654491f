/*
 * Carries clicks and edits in the strip to the processor and copies the processor's state back
 * into the controls through refresh(). The copying sends no notifications, so mirroring a value
 * cannot turn into a new edit. refresh() runs on change messages, on a timer and right after a
 * typed amount. The amount starts as a slider; useLayout() swaps it for a label, and refresh() and
 * resized() then follow layoutMode.
 */
#include "halden/bars/RandomBar.h"

#include "halden/bars/BarUnits.h"

#include "pq/controls/IconPaths.h"
#include "pq/help/HelpTexts.h"
#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"
#include "pq/text/TypedValue.h"

namespace halden
{
namespace
{
constexpr int kRefreshMs = 250;
} // namespace

RandomBar::AmountLabel::AmountLabel()
{
    // Tab reaches it; typing happens in the field it opens.
    setWantsKeyboardFocus (true);
}

bool RandomBar::AmountLabel::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::returnKey || ! isEnabled() || onEdit == nullptr)
        return false;
    onEdit();
    return true;
}

void RandomBar::AmountLabel::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isEnabled() && onEdit != nullptr)
        onEdit();
}

RandomBar::RandomBar (BaseProcessor& p) : processor (p)
{
    undo.icon = pq::icons::undo;
    redo.icon = pq::icons::redo;
    pq::setHelp (undo, "Undo", "Go back to the previous settings");
    pq::setHelp (redo, "Redo", "Go forward again");
    pq::setHelp (random, "Random", "Randomize around the current settings");
    addAndMakeVisible (undo);
    addAndMakeVisible (redo);
    addAndMakeVisible (random);

    undo.onClick = [this] { processor.undo(); };
    redo.onClick = [this] { processor.redo(); };
    random.onClick = [this] { processor.randomize(); };

    amount.setSliderStyle (juce::Slider::LinearBar);
    amount.setRange (0.0, 100.0, 1.0);
    amount.setTextValueSuffix (" %");
    amount.setValue (processor.getRandomAmount() * 100.0, juce::dontSendNotification);
    pq::setHelp (amount, "Random amount", "How far each control can move from its current value");
    // The processor keeps the amount as a fraction and the slider shows percent, so 45 on the
    // slider is stored as 0.45.
    amount.onValueChange = [this] { processor.setRandomAmount ((float) (amount.getValue() * 0.01)); };
    amount.setColour (juce::Slider::trackColourId, pq::colours::arcSage.withAlpha (0.45f));
    amount.setColour (juce::Slider::textBoxTextColourId, pq::colours::cream);
    addAndMakeVisible (amount);

    const auto& divisions = BaseProcessor::rateDivisions();
    // A combo box reserves ID 0 for no selection, so the division at index i gets ID i + 1;
    // rateChosen() and refresh() convert with the same offset.
    for (size_t i = 0; i < divisions.size(); ++i)
        rate.addItem ("Vary " + divisions[i].label, (int) i + 1);
    rate.setJustificationType (juce::Justification::centred);
    pq::setHelp (rate, "Vary rate",
                 "How often the random range of each knob (Alt+drag on a knob) picks a new value, in time with the song");
    rate.onChange = [this] { rateChosen(); };
    addAndMakeVisible (rate);

    // Built now, shown only by the layout mode.
    addChildComponent (amountLabel);

    processor.addChangeListener (this);
    startTimer (kRefreshMs);
    refresh();
}

RandomBar::~RandomBar()
{
    // The processor is held by reference and keeps a plain pointer to this listener, so it must
    // outlive the bar and the bar must leave its list here.
    processor.removeChangeListener (this);
}

void RandomBar::rateChosen()
{
    // The ID is 0 when nothing is selected. With index 2 in force, choosing ID 3 ends here, while
    // ID 4 stores index 3.
    const int id = rate.getSelectedId();
    // Re-choosing the rate in force must not leave an empty undo step.
    if (id < 1 || id == processor.getVaryRate() + 1)
        return;
    processor.performUndoable ([this, id] { processor.setVaryRate (id - 1); });
}

void RandomBar::showAmountEntry()
{
    const auto u = (float) getHeight() / kBarLayoutUnits;
    amountEntry.open (*this, amountLabel, amountLabel.getBounds(), amountLabel.getText(), u,
                      [this] (const juce::String& text) { return takeTypedAmount (text); });
}

bool RandomBar::takeTypedAmount (const juce::String& text)
{
    const auto typed = pq::typedNumber (text.toStdString(), "%");
    if (! typed)
        return false;
    // "45 %" becomes 0.45, and 150 is clamped to 1.0. The refresh shows the result at once instead
    // of at the next timer tick.
    processor.setRandomAmount ((float) juce::jlimit (0.0, 1.0, *typed * 0.01));
    refresh();
    return true;
}

void RandomBar::useLayout()
{
    // Set before the calls below, because refresh() fills the label and resized() places it only
    // when this is true.
    layoutMode = true;
    amount.setVisible (false);

    amountLabel.setJustificationType (juce::Justification::centred);
    amountLabel.setBorderSize ({});
    amountLabel.onEdit = [this] { showAmountEntry(); };
    // The en dash is UTF-8: a plain char literal would be read as Latin-1.
    pq::setHelp (amountLabel, "Random amount",
                 juce::CharPointer_UTF8 ("Double-click to set how far Random can move each control (0\xe2\x80\x93" "100 %)"));
    amountLabel.setVisible (true);

    refresh();
    resized();
}

void RandomBar::refresh()
{
    undo.setEnabled (processor.canUndo());
    redo.setEnabled (processor.canRedo());

    const auto randomAmount = processor.getRandomAmount();
    amount.setValue (randomAmount * 100.0, juce::dontSendNotification);

    const int rateId = processor.getVaryRate() + 1;
    // A hidden box is left alone; once shown, it catches up at the next refresh.
    if (rate.isVisible() && rate.getSelectedId() != rateId)
        rate.setSelectedId (rateId, juce::dontSendNotification);

    if (layoutMode)
        amountLabel.setText (juce::String (juce::roundToInt (randomAmount * 100.0f)) + " %", juce::dontSendNotification);
}

void RandomBar::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refresh();
}

void RandomBar::timerCallback()
{
    refresh();
}

void RandomBar::resized()
{
    const int h = getHeight();
    auto area = getLocalBounds();

    if (! layoutMode)
    {
        // At 300 x 30, undo and redo take 30 each, the gaps 15 and 10 and Random 90, which leaves
        // 125 for the slider.
        undo.setBounds (area.removeFromLeft (std::min (area.getWidth(), h)));
        redo.setBounds (area.removeFromLeft (std::min (area.getWidth(), h)));
        area.removeFromLeft (std::min (area.getWidth(), h / 2));
        random.setBounds (area.removeFromLeft (std::min (area.getWidth(), 3 * h)));
        area.removeFromLeft (std::min (area.getWidth(), h / 3));
        amount.setBounds (area);
        rate.setBounds ({});
        return;
    }

    const float u = (float) h / kBarLayoutUnits;
    const auto units = [u] (float n) { return juce::roundToInt (n * u); };

    // The box takes room only while visible. Showing or hiding it does not itself run resized(),
    // so the bar has to be laid out again afterwards.
    if (rate.isVisible())
    {
        rate.setBounds (area.removeFromLeft (std::min (area.getWidth(), units (88.0f))));
        area.removeFromLeft (std::min (area.getWidth(), units (4.0f)));
    }
    undo.setBounds (area.removeFromLeft (std::min (area.getWidth(), h)));
    redo.setBounds (area.removeFromLeft (std::min (area.getWidth(), h)));
    amountLabel.setBounds (area.removeFromRight (std::min (area.getWidth(), units (36.0f))));
    amountLabel.setFont (pq::uiFont (12.0f * u));
    const int gap = units (3.0f);
    // The inset is capped at half the width: with 4 pixels left and a gap of 3 it is 2, so the
    // button ends up empty instead of pushed past the area.
    random.setBounds (area.reduced (std::min (gap, area.getWidth() / 2), 0));
}
} // namespace halden
