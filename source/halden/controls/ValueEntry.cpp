/*
 * Lets the user type a value in a field laid over a control. Return, Tab and a click elsewhere
 * pass through finish(), which offers the text to `take`; Escape closes without offering it. Text
 * refused on Return makes the field shake before it closes. `finished` lets an edit end just once,
 * and the slot owns the field and deletes it later from the message queue, since closing starts
 * inside the field's own code.
 */
#include "halden/controls/ValueEntry.h"

#include "pq/look/Colours.h"
#include "pq/look/Fonts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace halden
{
namespace
{
constexpr int kShakeFrameMs = 16;
constexpr int kShakeFrames = 20;     // about a third of a second
constexpr float kShakeCycles = 3.0f;
constexpr float kShakeAmplitude = 5.0f; // pixels at 100 %
} // namespace

ValueEntry::ValueEntry (const juce::String& text, float s, std::function<bool (const juce::String&)> takeText,
                        std::function<void()> closeField)
    : take (std::move (takeText)), close (std::move (closeField)), scale (s)
{
    using namespace pq::colours;
    setFont (pq::monoFont (juce::jmax (11.0f * s, 10.0f), true));
    setJustification (juce::Justification::centred);
    setIndents (juce::roundToInt (4.0f * s), 0);
    setBorder ({});
    setColour (juce::TextEditor::backgroundColourId, ink);
    setColour (juce::TextEditor::textColourId, cream);
    setColour (juce::TextEditor::outlineColourId, accent);
    setColour (juce::TextEditor::focusedOutlineColourId, accent);
    setColour (juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8) 0x66));
    setColour (juce::TextEditor::highlightedTextColourId, cream);
    setColour (juce::CaretComponent::caretColourId, accentLight);
    setSelectAllWhenFocused (true);
    setText (text, false);
    setTitle ("Value");
    setDescription ("Type a value and press Return, or Escape to leave it");

    onReturnKey = [this] { finish (true); };
    // Marking the edit finished keeps a later click or focus change from offering the abandoned
    // text.
    onEscapeKey = [this] {
        finished = true;
        close();
    };
}

ValueEntry::~ValueEntry()
{
    // Undoes the registrations made in open(); the desktop would otherwise keep pointers to a
    // deleted field.
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    juce::Desktop::getInstance().removeGlobalMouseListener (&clickElsewhere);
    stopTimer();
}

void ValueEntry::ClickElsewhere::mouseDown (const juce::MouseEvent& e)
{
    // Hears clicks all over the application, so those on the field or its children are left out.
    // Elsewhere the text is still offered, but a refusal closes the field without a shake.
    if (e.eventComponent != &entry && ! entry.isParentOf (e.eventComponent))
        entry.finish (false);
}

void ValueEntry::open (juce::Rectangle<int> area)
{
    // The shake moves the field around this place and returns to it.
    home = area;
    setBounds (area);
    // A component must be showing before it can take the keyboard, so this precedes the grab.
    setVisible (true);
    grabKeyboardFocus();
    selectAll();
    juce::Desktop::getInstance().addGlobalMouseListener (&clickElsewhere);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

void ValueEntry::globalFocusChanged (juce::Component* focused)
{
    // The window got the keyboard back and gave it to the editor, not to the
    // field the user is typing in: take it again. A click elsewhere has
    // finished the edit before the focus moves, so this never fights one.
    if (finished || focused == nullptr || focused == this || ! focused->isParentOf (this))
        return;
    // Waits until the current focus change is over. By then the field may be deleted, finished or
    // hidden, so all three are checked again.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ValueEntry> (this)] {
        if (safe != nullptr && ! safe->finished && safe->isShowing())
            safe->grabKeyboardFocus();
    });
}

void ValueEntry::paint (juce::Graphics& g)
{
    const auto pill = getLocalBounds().toFloat();
    g.setColour (findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (pill, pill.getHeight() / 2.0f);
}

void ValueEntry::paintOverChildren (juce::Graphics& g)
{
    const auto line = juce::jmax (1.0f, scale);
    const auto pill = getLocalBounds().toFloat().reduced (line / 2.0f);
    g.setColour (findColour (isShaking() ? juce::TextEditor::outlineColourId : juce::TextEditor::focusedOutlineColourId)
                     .withMultipliedAlpha (isShaking() ? 0.5f : 1.0f));
    g.drawRoundedRectangle (pill, pill.getHeight() / 2.0f, line);
}

bool ValueEntry::keyPressed (const juce::KeyPress& key)
{
    // Tab goes on to the editor, which moves the keyboard to the next control.
    if (key.getKeyCode() == juce::KeyPress::tabKey)
        finish (false);
    // Still valid after finish(), because the slot's close function only queues the removal.
    return juce::TextEditor::keyPressed (key);
}

void ValueEntry::finish (bool shakeIfRefused)
{
    if (finished)
        return;
    // Set before `take` runs, so anything that call sets off cannot finish the edit a second time.
    finished = true;
    // `take` stands first so it is called in both cases; the flag matters only after a refusal.
    if (take (getText()) || ! shakeIfRefused)
    {
        close();
        return;
    }
    // No typing during the shake, as the text will not be offered again.
    setReadOnly (true);
    shakeFrame = 0;
    startTimer (kShakeFrameMs);
}

void ValueEntry::timerCallback()
{
    if (++shakeFrame >= kShakeFrames)
    {
        stopTimer();
        setTopLeftPosition (home.getPosition());
        close();
        return;
    }
    const auto progress = (float) shakeFrame / (float) kShakeFrames;
    // A sine whose swing fades to nothing. At frame 5 of 20 and scale 1, progress is 0.25, the
    // swing 3.75 and the sine -1, so the field sits 4 pixels left of home.
    const auto offset = kShakeAmplitude * scale * (1.0f - progress)
                        * std::sin (progress * kShakeCycles * juce::MathConstants<float>::twoPi);
    setTopLeftPosition (home.getX() + juce::roundToInt (offset), home.getY());
}

void ValueEntrySlot::open (juce::Component& parent, juce::Component& control, juce::Rectangle<int> area,
                           const juce::String& text, float scale, std::function<bool (const juce::String&)> take)
{
    // One field at a time: a second call leaves the open one and its text alone.
    if (entry != nullptr)
        return;
    // Noted before the field takes the keyboard, so focus returns to the control only if it had
    // it.
    keyboardHome = control.hasKeyboardFocus (true) ? &control : nullptr;
    entry = std::make_unique<ValueEntry> (text, scale, std::move (take), [this] {
        // The field is still inside its own call: remove it once that returns.
        // A field that is gone took its slot's job with it.
        juce::MessageManager::callAsync ([this, field = juce::Component::SafePointer<ValueEntry> (entry.get())] {
            if (field != nullptr)
                remove();
        });
    });
    // Added hidden; open() sets the bounds before showing it.
    parent.addChildComponent (*entry);
    entry->open (area);
}

void ValueEntrySlot::remove()
{
    // Focus and editor must be looked up while the field is still in the component tree; after the
    // removal neither can be found through it.
    const auto hadKeyboard = entry->hasKeyboardFocus (true);
    auto* editor = entry->findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (auto* parent = entry->getParentComponent())
        parent->removeChildComponent (entry.get());
    entry.reset();
    if (hadKeyboard && keyboardHome != nullptr)
        keyboardHome->grabKeyboardFocus();
    else if (hadKeyboard && editor != nullptr)
        editor->grabKeyboardFocus();
    // Runs last, when the slot is already empty, so the callback may open a new field.
    if (onClose)
        onClose();
}
} // namespace halden
