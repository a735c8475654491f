/*
 * Walks the editor's component tree with collect(), which stores each text together with where it
 * came from, and then passes the non-empty ones to problemIn(). Texts that are read from the
 * layout, the preset list and the idle help bar are added separately. Another test feeds
 * problemIn() strings known to be good or bad, so that a check that finds nothing would be
 * noticed. The last test asks whether the displays' help fits the help bar.
 */
#include "spoolwane_ui/SpoolwaneEditor.h"

#include "../halden/controls/ControlsTestSupport.h"
#include "pq/help/HoverHelp.h"

#include <vector>

// Every text the editor can show: help lines, names, button and menu texts,
// value texts, section titles. Each must be clean UTF-8 as read: no control
// characters and no UTF-8 bytes that were read as Latin-1 or Windows-1252.
namespace
{
using spoolwane_ui::SpoolwaneEditor;

// The first field only serves the failure message; the second is what gets checked.
struct Shown
{
    juce::String where;
    juce::String text;
};

// Pads to at least four digits, so 0xe9 becomes "U+00E9"; longer codes keep their length.
juce::String hex (juce::juce_wchar c) { return "U+" + juce::String::toHexString ((int) c).toUpperCase().paddedLeft ('0', 4); }

/** What is wrong with `text`, or an empty string. */
juce::String problemIn (const juce::String& text)
{
    // Zero is no lead byte, so the first character cannot complete a pair.
    juce::juce_wchar previous = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Tabs and line breaks fall in this range too, so a text of more than one line is
        // reported.
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
            return "control character " + hex (c);
        // U+FFFD is what a decoder puts in place of bytes it could not read.
        if (c == 0xfffd)
            return "replacement character";
        // A lead byte followed by a continuation byte, each read as a character.
        if (previous >= 0xc2 && previous <= 0xf4 && c >= 0xa0 && c <= 0xbf)
            return "UTF-8 read as Latin-1 at " + hex (previous) + " " + hex (c);
        // An en dash is the bytes e2 80 93. Windows-1252 reads 80 as the euro sign, U+20AC, which
        // the pair test above does not cover. Latin-1 reads it as a control character, which is
        // why that test can start at a0.
        if (previous == 0xe2 && c == 0x20ac)
            return "UTF-8 read as Windows-1252";
        previous = c;
    }
    return {};
}

void collect (juce::Component& c, SpoolwaneEditor& editor, std::vector<Shown>& out)
{
    const auto where = c.getName().isNotEmpty() ? c.getName() : juce::String (typeid (c).name());
    const auto add = [&out, &where] (const char* what, const juce::String& text) {
        out.push_back ({ where + " " + what, text });
    };

    const auto line = pq::describeHover (&c, &editor);
    add ("help name", line.name);
    add ("help text", line.text);
    add ("help value", line.value);
    // Separate tests, not a chain of else, because one component can be several of these: a JUCE
    // button is a tooltip client as well.
    if (auto* tip = dynamic_cast<juce::TooltipClient*> (&c))
        add ("tooltip", tip->getTooltip());
    if (auto* button = dynamic_cast<juce::Button*> (&c))
        add ("button text", button->getButtonText());
    if (auto* label = dynamic_cast<juce::Label*> (&c))
        add ("label", label->getText());
    if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
        for (int i = 0; i < box->getNumItems(); ++i)
            add ("menu item", box->getItemText (i));
    if (auto* knob = dynamic_cast<halden::Knob*> (&c))
    {
        add ("knob name", knob->labelText);
        add ("knob value", knob->currentValueText());
        add ("vary text", knob->slider.getVaryText());
        // Both ends and a point between, as positions along the slider turned into values, since a
        // text may be worded differently at the ends.
        for (const auto proportion : { 0.0, 0.37, 1.0 })
            add ("value text", knob->slider.getTextFromValue (knob->slider.proportionOfLengthToValue (proportion)));
    }
    // Children are visited whether or not they are visible, so the texts of hidden controls are
    // checked too.
    for (auto* child : c.getChildren())
        collect (*child, editor, out);
}

class EditorTexts : public halden_test::WithSpoolwane
{
protected:
    spoolwane::Spoolwane& spoolwane = dynamic_cast<spoolwane::Spoolwane&> (processor);
};

TEST_F (EditorTexts, EveryTextTheEditorShowsIsCleanUtf8)
{
    SpoolwaneEditor editor (spoolwane);
    std::vector<Shown> texts;
    collect (editor, editor, texts);

    texts.push_back ({ "help bar idle", editor.getHelpBar().getIdleText() });
    for (const auto& section : editor.getLayout().sections)
        texts.push_back ({ "section title", section.title });
    for (const auto& caption : editor.getLayout().captions)
        texts.push_back ({ "caption", caption.text });
    for (const auto& column : editor.getLayout().columns)
        texts.push_back ({ "column", column.title });
    for (const auto& entry : editor.getPresetBar().collectPresets())
        texts.push_back ({ "preset", entry.name });

    // Empty texts count here as well. The limit guards against a walk that stops early and then
    // passes with little to check.
    ASSERT_GT (texts.size(), 200u) << "the walk reached the controls";
    int checked = 0;
    for (const auto& shown : texts)
    {
        if (shown.text.isEmpty())
            continue;
        ++checked;
        // Compared with an empty string rather than tested for emptiness, so a failure prints what
        // problemIn() found.
        EXPECT_EQ (problemIn (shown.text), juce::String()) << shown.where << ": \"" << shown.text << '"';
    }
    // Counts only the texts that were really examined, so a tree full of empty strings cannot
    // pass.
    EXPECT_GT (checked, 150);
}

TEST (EditorTextCheck, CatchesWhatItLooksFor)
{
    // Here the bytes are taken as single characters, and 0x80 is caught as a control character.
    // The literal is split because a hex escape would otherwise take in the digits of "100".
    EXPECT_NE (problemIn (juce::String ("(0\xe2\x80\x93" "100 %)")), juce::String()) << "UTF-8 read as Latin-1";
    // Valid UTF-8 for the two characters U+00C3 and U+00A0, which are the bytes of one accented
    // letter read separately; the pair test catches them.
    EXPECT_NE (problemIn (juce::String (juce::CharPointer_UTF8 ("Velocit\xc3\x83\xc2\xa0"))), juce::String());
    EXPECT_NE (problemIn ("two\nlines"), juce::String());
    // The plus-minus sign, U+00B1, lies in the range of continuation bytes but passes, because the
    // character before it is a space and not a lead byte.
    EXPECT_EQ (problemIn (juce::String (juce::CharPointer_UTF8 ("0\xe2\x80\x93" "100 % \xc2\xb1" "10 ct"))), juce::String());
}

// The displays' help is English and is read whole at 100 %.
TEST_F (EditorTexts, TheDisplaysHelpFitsTheHelpBarAtNaturalSize)
{
    SpoolwaneEditor editor (spoolwane);
    // The fit below is meant for the natural size; at another width it would answer a different
    // question.
    ASSERT_EQ (editor.getWidth(), editor.getNaturalWidth());
    for (auto* display : { static_cast<juce::Component*> (&editor.getTrace()), static_cast<juce::Component*> (&editor.getGauge()) })
    {
        const auto line = pq::describeHover (display, &editor);
        EXPECT_TRUE (editor.getHelpBar().showsWhole (line)) << line.name << ": " << line.text;
    }
    // Pins the start of each text, so the fit above cannot come from an empty or unrelated line.
    EXPECT_TRUE (pq::describeHover (&editor.getTrace(), &editor).text.startsWith ("Real pitch deviation over the last two seconds, in cents"));
    EXPECT_TRUE (pq::describeHover (&editor.getGauge(), &editor).text.startsWith ("Real speed of the tape motor"));

    // The check itself: the old Italian text did not fit.
    pq::HelpLine italian { "Tape", juce::String (juce::CharPointer_UTF8 (
        "Deviazione reale del pitch negli ultimi due secondi, in cent (lo zero \xc3\xa8 la velocit\xc3\xa0 nominale, "
        "le righe tratteggiate +/-10 ct); in rosa i dropout reali, profondi quanto il calo di livello. Senza audio si ferma")), {} };
    // Shows that showsWhole() can say no; if it accepted everything, the loop above would prove
    // nothing.
    EXPECT_FALSE (editor.getHelpBar().showsWhole (italian));
}
} // namespace
