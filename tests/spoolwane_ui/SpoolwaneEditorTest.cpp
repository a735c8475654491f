/*
 * Opens the editor through the processor, as a host would, and checks it against tables written
 * out here: cell bounds, control order, knob sizes, help texts and dice sections. Each test opens
 * its own editor and stops if that gave null. The wiring tests then act on a control or a
 * parameter, dispatch pending messages where the change travels asynchronously, and read the other
 * side. Editor and tests share the one processor held by the fixture.
 */
#include "spoolwane_ui/SpoolwaneEditor.h"

#include "../halden/controls/ControlsTestSupport.h"
#include "pq/look/PropertyKeys.h"

#include <cmath>
#include <map>

// The product's editor as the processor hands it out: its size, where every
// control sits at scale 1 and 2, the styling and help of its parts, and the
// wiring of the profile box, the run button and the section dice.
namespace
{
using spoolwane_ui::SpoolwaneEditor;

class SpoolwaneEditorTest : public halden_test::WithSpoolwane
{
protected:
    // The base class is built first, so processor exists here. A cast to a reference throws if the
    // type is wrong, so no test runs with another processor.
    spoolwane::Spoolwane& spoolwane = dynamic_cast<spoolwane::Spoolwane&> (processor);

    // Returns the editor as its concrete type and hands ownership to the caller. The first pointer
    // lets go only after the cast has worked; if it fails, that pointer still deletes the editor
    // and the result is null. EXPECT_NE doesn't stop the test, so callers assert on the result.
    std::unique_ptr<SpoolwaneEditor> open()
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto* tape = dynamic_cast<SpoolwaneEditor*> (editor.get());
        EXPECT_NE (tape, nullptr) << "the processor hands out the tape editor";
        if (tape != nullptr)
            editor.release();
        return std::unique_ptr<SpoolwaneEditor> (tape);
    }

    // Takes a snapshot of normalized values by parameter ID, for comparing the state before and
    // after a click.
    std::map<juce::String, float> values()
    {
        std::map<juce::String, float> all;
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                all[ranged->getParameterID()] = ranged->getValue();
        return all;
    }
};

// Cells are placed edge by edge, each edge rounded to the nearest pixel, ties to even.
juce::Rectangle<int> placed (juce::Rectangle<float> cell, float scale)
{
    // At scale 1 the "time" cell runs from 120.5 to 196.5, which rounds to 120 and 196; "running"
    // runs from 205.5 to 229.5, which rounds to 206 and 230.
    const auto edge = [scale] (float v) { return (int) std::nearbyint (v * scale); };
    const int x = edge (cell.getX()), y = edge (cell.getY());
    // The size is the difference of the rounded edges, not a rounded size, so two cells that share
    // an edge still meet without a gap or an overlap.
    return { x, y, edge (cell.getRight()) - x, edge (cell.getBottom()) - y };
}

struct WrittenCell
{
    const char* name;
    juce::Rectangle<float> bounds;
};

constexpr int kNaturalWidth = 592;
constexpr int kNaturalHeight = 408;

// Bounds at scale 1, which placed() multiplies for larger windows. The half-pixel tops of "time"
// and "running" exercise the rounding of ties.
const WrittenCell kCells[] = {
    { "pitch", { 24, 72, 448, 48 } },     { "wow", { 24, 127, 112, 104 } },     { "speed", { 504, 72, 64, 48 } },
    { "time", { 504, 120.5f, 64, 76 } },  { "running", { 508, 205.5f, 56, 24 } }, { "profile", { 28, 307, 120, 26 } },
    { "noise", { 152, 282, 64, 76 } },    { "mix", { 440, 282, 64, 76 } },
};

// The two displays are not among the bound controls, so "pitch" and "speed" are mapped by hand;
// other names are searched by parameter ID. An unknown name gives null, which the caller must
// check.
juce::Component* controlAt (SpoolwaneEditor& editor, const juce::String& cell)
{
    if (cell == "pitch")
        return &editor.getTrace();
    if (cell == "speed")
        return &editor.getGauge();
    for (const auto& [id, control] : editor.getBoundControls())
        if (id == cell)
            return control;
    return nullptr;
}

TEST_F (SpoolwaneEditorTest, OpensAtItsNaturalSizeWithEveryControlInItsCell)
{
    auto editor = open();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), kNaturalWidth);
    EXPECT_EQ (editor->getHeight(), kNaturalHeight);
    EXPECT_TRUE (editor->getLayout().errors.isEmpty()) << editor->getLayout().errors.joinIntoString ("\n");

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        // The same editor is resized, so this also proves that a resize lays the controls out
        // again. Scale 2 means 1184 by 816 pixels, and the editor has to work out its scale from
        // that size.
        editor->setSize (juce::roundToInt (kNaturalWidth * scale), juce::roundToInt (kNaturalHeight * scale));
        EXPECT_FLOAT_EQ (editor->getScale(), scale);
        for (const auto& cell : kCells)
        {
            SCOPED_TRACE (cell.name);
            auto* control = controlAt (*editor, cell.name);
            ASSERT_NE (control, nullptr);
            EXPECT_EQ (control->getParentComponent(), editor.get());
            EXPECT_TRUE (control->isVisible());
            EXPECT_EQ (control->getBounds(), placed (cell.bounds, scale));
        }
        EXPECT_FLOAT_EQ (editor->getTrace().getDisplayScale(), scale);
        EXPECT_FLOAT_EQ (editor->getGauge().getDisplayScale(), scale);
    }
}

TEST_F (SpoolwaneEditorTest, ThirteenControlsBoundToTheirParametersInOrder)
{
    auto editor = open();
    ASSERT_NE (editor, nullptr);
    const juce::StringArray order { "wow",  "flutter", "dropout", "drive", "time", "running", "profile",
                                    "noise", "width",  "bias",    "crush", "mix",  "output" };
    const auto bound = editor->getBoundControls();
    // This must stop the test on a mismatch, because the loop and the fixed indices below rely on
    // thirteen entries.
    ASSERT_EQ ((int) bound.size(), order.size());
    for (size_t i = 0; i < bound.size(); ++i)
    {
        const auto& [id, control] = bound[i];
        SCOPED_TRACE (id);
        EXPECT_EQ (id, order[(int) i]);
        // Besides the pair in the list, the component itself carries the ID, both as its parameter
        // and as its layout cell.
        EXPECT_EQ (control->getProperties()[pq::keys::parameterID].toString(), id);
        EXPECT_EQ (control->getProperties()[pq::keys::layoutCell].toString(), id);
        EXPECT_FALSE (control->getBounds().isEmpty());
    }
    // Places 5 and 6, counted from zero, are "running" and "profile" in the order above.
    EXPECT_EQ (bound[5].second, &editor->getRunButton());
    EXPECT_EQ (bound[6].second, &editor->getProfileBox());
}

TEST_F (SpoolwaneEditorTest, KnobsTakeTheSizeClassOfTheirRow)
{
    auto editor = open();
    ASSERT_NE (editor, nullptr);
    // Two classes are expected: role 0 pairs a knob size of 60 with a cell width of 112, role 2
    // pairs 34 with 64.
    const struct
    {
        const char* id;
        int role;
        float knobSize, cellWidth;
    } knobs[] = {
        { "wow", 0, 60, 112 },   { "flutter", 0, 60, 112 }, { "dropout", 0, 60, 112 }, { "drive", 0, 60, 112 },
        { "time", 2, 34, 64 },   { "noise", 2, 34, 64 },    { "width", 2, 34, 64 },    { "bias", 2, 34, 64 },
        { "crush", 2, 34, 64 },  { "mix", 2, 34, 64 },      { "output", 2, 34, 64 },
    };
    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.id);
        auto* knob = editor->getKnob (k.id);
        ASSERT_NE (knob, nullptr);
        // The metrics are optional, so their presence is asserted before they are dereferenced.
        ASSERT_TRUE (knob->metrics.has_value());
        EXPECT_EQ (knob->metrics->knobSize, k.knobSize);
        EXPECT_EQ (knob->metrics->cellWidth, k.cellWidth);
        EXPECT_EQ ((int) knob->slider.getProperties()[pq::keys::knobRole], k.role);
        EXPECT_FALSE (knob->label.isVisible());
        EXPECT_TRUE (knob->isVisible());
        // The knob's own name is the parameter's.
        EXPECT_EQ (knob->labelText, parameter (k.id).getName (32));
    }
    // "running" is a bound control too, but a button, so asking for it as a knob must give null.
    EXPECT_EQ (editor->getKnob ("running"), nullptr);
}

TEST_F (SpoolwaneEditorTest, DisplaysAndProfileBoxCarryTheirHelp)
{
    auto editor = open();
    ASSERT_NE (editor, nullptr);
    const auto help = [] (juce::Component& c) {
        return std::make_pair (c.getProperties()[pq::keys::helpName].toString(), c.getProperties()[pq::keys::helpText].toString());
    };
    EXPECT_EQ (help (editor->getProfileBox()), std::make_pair (juce::String ("Profile"), juce::String ("Tape machine character")));

    const auto trace = help (editor->getTrace());
    EXPECT_EQ (trace.first, "Tape");
    // The literal is split after the second byte because a hex escape takes in every hex digit
    // that follows; joined up, it would swallow the "10".
    EXPECT_EQ (trace.second, juce::String (juce::CharPointer_UTF8 ("Real pitch deviation over the last two seconds, in "
                                                                   "cents (dashes \xc2\xb1" "10 ct); pink: dropouts")));

    const auto gauge = help (editor->getGauge());
    EXPECT_EQ (gauge.first, "Motor");
    EXPECT_EQ (gauge.second, "Real speed of the tape motor, from standstill to nominal speed (the champagne mark)");
}

TEST_F (SpoolwaneEditorTest, ProfileBoxAndParameterFollowEachOther)
{
    auto editor = open();
    ASSERT_NE (editor, nullptr);
    auto& box = editor->getProfileBox();
    auto& profile = parameter ("profile");

    ASSERT_EQ (box.getNumItems(), 8);
    EXPECT_EQ (box.getItemText (0), "Cassette I");
    EXPECT_EQ (box.getItemText (7), "Boombox");
    // Item IDs start at 1 because JUCE keeps 0 for no selection, so index and ID differ by one
    // here.
    EXPECT_EQ (box.getItemId (0), 1);
    EXPECT_EQ (box.getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (box.getText(), profile.getCurrentValueAsText());

    // Synchronous notification runs the box's listeners inside this call, so the parameter can be
    // read on the next line without dispatching.
    box.setSelectedItemIndex (5, juce::sendNotificationSync);
    EXPECT_EQ (profile.getCurrentValueAsText(), "Reel 15 ips");

    // A host change arrives asynchronously on the message thread.
    profile.setValueNotifyingHost (profile.convertTo0to1 (2.0f));
    dispatchPending();
    EXPECT_EQ (box.getSelectedItemIndex(), 2);
    EXPECT_EQ (box.getText(), "4-Track");
}

TEST_F (SpoolwaneEditorTest, RunButtonTogglesTheMotor)
{
    auto editor = open();
    ASSERT_NE (editor, nullptr);
    auto& running = parameter ("running");
    auto& button = editor->getRunButton();
    EXPECT_EQ (button.getButtonText(), "Run");
    const bool before = running.getValue() > 0.5f;
    EXPECT_EQ (button.getToggleState(), before);

    // Starting from the opposite of the current state tests both directions whatever the default
    // is, and leaves the motor as it was found.
    for (const bool expected : { ! before, before })
    {
        button.triggerClick();
        dispatchPending();
        EXPECT_EQ (running.getValue() > 0.5f, expected);
        EXPECT_EQ (button.getToggleState(), expected);
    }
}

TEST_F (SpoolwaneEditorTest, EachDiceRandomizesExactlyItsSection)
{
    auto editor = open();
    ASSERT_NE (editor, nullptr);
    processor.setRandomAmount (1.0f);

    const std::map<juce::String, juce::StringArray> expected {
        { "tape", { "wow", "flutter", "dropout", "drive" } },
        { "motor", { "time" } },
        { "profile-section", { "profile", "noise", "width", "bias", "crush" } },
    };

    const auto& buttons = editor->getSectionDice().getButtons();
    ASSERT_EQ (buttons.size(), expected.size()) << "no dice for the output section";
    for (const auto& section : editor->getLayout().sections)
    {
        SCOPED_TRACE (section.id);
        // Buttons are keyed by the name of their dice cell, not by section ID, so the layout's
        // section supplies the link between them.
        const auto found = std::find_if (buttons.begin(), buttons.end(),
                                         [&] (const auto& b) { return b.first == section.diceCell; });
        const auto wanted = expected.find (section.id);
        // A section missing from the table may only be the output section, and it must have no
        // dice.
        if (wanted == expected.end())
        {
            EXPECT_EQ (section.id, "output-section");
            EXPECT_EQ (found, buttons.end());
            continue;
        }
        ASSERT_NE (found, buttons.end());

        // A draw can land on the value it had, so click until every parameter of the section moved.
        const auto start = values();
        juce::StringArray moved;
        // Stops as soon as enough parameters have moved, or after 20 clicks. The start values are
        // taken once per section, so changes made by an earlier section's dice don't count here.
        for (int click = 0; click < 20 && moved.size() < wanted->second.size(); ++click)
        {
            found->second->triggerClick();
            dispatchPending();
            for (const auto& [id, value] : values())
            {
                // Compared with the state before the first click, not the previous one. A
                // parameter that later returns to its start value stays in the list, since entries
                // are never removed.
                if (value == start.at (id))
                    continue;
                EXPECT_TRUE (wanted->second.contains (id)) << id << " changed by the wrong dice";
                moved.addIfNotAlreadyThere (id);
            }
        }
        // Parameters are gathered in map order and over several clicks, while the table is in
        // panel order, so both lists are sorted before comparing.
        moved.sort (false);
        auto sorted = wanted->second;
        sorted.sort (false);
        EXPECT_EQ (moved, sorted);
    }
}
} // namespace
