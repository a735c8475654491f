/*
 * Checks a bar of undo, redo, random, amount and rate controls against a real processor supplied
 * by the fixture base. The tests act on one side, by clicking or setting a control or by changing
 * the processor, and read the result on the other. Clicks are queued, so dispatchPending must run
 * between a click and the checks on it, while values set with a synchronous notification can be
 * checked at once. History tests count undo steps by walking back and redoing them, and layout
 * tests compare exact pixel bounds in the bar's two arrangements.
 */
#include "halden/bars/RandomBar.h"

#include "BarsTestSupport.h"

namespace
{
class RandomBarTest : public halden_test::WithSpoolwane
{
protected:
    /** How many undo steps lead back from the current state. */
    int undoSteps()
    {
        // Taken before the first undo, so the comparison below can show that counting left the
        // state as it was.
        const auto here = processor.makeSnapshot();
        int steps = 0;
        // The cap of 100 ends the loop even if canUndo never turns false; a longer history is
        // reported as 100.
        while (processor.canUndo() && steps < 100)
        {
            processor.undo();
            ++steps;
        }
        for (int i = 0; i < steps; ++i)
            processor.redo();
        EXPECT_TRUE (halden::BaseProcessor::snapshotsMatch (here, processor.makeSnapshot()));
        return steps;
    }

    // The processor belongs to the base class, so it is built before the bar that refers to it and
    // destroyed after it.
    halden::RandomBar bar { processor };
};

TEST_F (RandomBarTest, UndoAndRedoFollowTheHistory)
{
    dispatchPending();
    EXPECT_FALSE (bar.getUndoButton().isEnabled());
    EXPECT_FALSE (bar.getRedoButton().isEnabled());

    bar.getRandomButton().triggerClick();
    dispatchPending();
    EXPECT_TRUE (bar.getUndoButton().isEnabled());
    EXPECT_FALSE (bar.getRedoButton().isEnabled());

    bar.getUndoButton().triggerClick();
    dispatchPending();
    EXPECT_FALSE (bar.getUndoButton().isEnabled());
    EXPECT_TRUE (bar.getRedoButton().isEnabled());

    bar.getRedoButton().triggerClick();
    dispatchPending();
    EXPECT_TRUE (bar.getUndoButton().isEnabled());
    EXPECT_FALSE (bar.getRedoButton().isEnabled());

    // A new change after an undo ends what redo could bring back.
    processor.undo();
    // The undo before this went straight to the processor, so a redo step exists at this point and
    // the new random change has to discard it.
    bar.getRandomButton().triggerClick();
    dispatchPending();
    EXPECT_FALSE (bar.getRedoButton().isEnabled());
}

TEST_F (RandomBarTest, HelpNamesEveryPart)
{
    const std::pair<juce::Component*, const char*> expected[] = {
        { &bar.getUndoButton(), "Undo" },         { &bar.getRedoButton(), "Redo" },
        { &bar.getRandomButton(), "Random" },     { &bar.getAmountSlider(), "Random amount" },
        { &bar.getRateBox(), "Vary rate" },
    };
    for (const auto& [component, name] : expected)
        EXPECT_EQ (component->getProperties()["pqHelpName"].toString(), name);
}

TEST_F (RandomBarTest, SliderSetsTheRandomAmount)
{
    // The processor holds the amount as 0 to 1 and the slider shows percent, so 0.3 reads as 30.
    // Setting the processor doesn't move the slider by itself within this test; refresh copies the
    // value over.
    processor.setRandomAmount (0.3f);
    bar.refresh();
    EXPECT_DOUBLE_EQ (bar.getAmountSlider().getValue(), 30.0);
    EXPECT_EQ (bar.getAmountSlider().getTextFromValue (30.0), "30 %");

    // The synchronous notification reaches the processor before setValue returns, so no dispatch
    // is needed before the check.
    bar.getAmountSlider().setValue (72.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.getRandomAmount(), 0.72f);
}

struct TypedAmount
{
    const char* text;
    float amount;
    const char* shown;
    bool refused;
};

// GoogleTest finds this by argument lookup and uses it to describe the parameter, so a failing
// case is named by its typed text instead of by raw bytes.
void PrintTo (const TypedAmount& t, std::ostream* os)
{
    *os << '"' << t.text << '"';
}

class RandomBarAmountLabel : public RandomBarTest, public ::testing::WithParamInterface<TypedAmount>
{
};

TEST_P (RandomBarAmountLabel, TypedTextBecomesALimitedAmount)
{
    processor.setRandomAmount (0.3f);
    bar.setSize (300, 22);
    // After useLayout the amount is shown by a label in place of the slider, and the label opens a
    // text field on request.
    bar.useLayout();
    EXPECT_FALSE (bar.getAmountSlider().isVisible());
    ASSERT_TRUE (bar.getAmountLabel().isVisible());
    EXPECT_EQ (bar.getAmountLabel().getText(), "30 %");

    // Return on the label (Tab brought the keyboard there) opens the field.
    ASSERT_TRUE (bar.getAmountLabel().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    auto* entry = bar.getAmountEntry();
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->getText(), "30 %");
    entry->setText (GetParam().text);
    entry->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    dispatchPending(); // the field answers Return by message
    // A refused text keeps the field open and shaking so that it can be corrected; an accepted one
    // closes it, and getAmountEntry then returns null.
    if (GetParam().refused)
        EXPECT_TRUE (bar.getAmountEntry() != nullptr && bar.getAmountEntry()->isShaking());
    else
        EXPECT_EQ (bar.getAmountEntry(), nullptr) << "the field stayed open";

    // The amount keeps its fraction while the label rounds: "12.6" is stored as 0.126 and shown as
    // "13 %".
    EXPECT_NEAR (processor.getRandomAmount(), GetParam().amount, 1e-6f);
    bar.refresh(); // what the 250 ms timer does
    EXPECT_EQ (bar.getAmountLabel().getText(), GetParam().shown);
}

// Numbers outside the range are limited, not refused: 150 gives 1.0 and -20 gives 0. Leading
// spaces, a plus sign and a trailing percent sign are accepted, but another unit such as dB is
// not.
INSTANTIATE_TEST_SUITE_P (RandomBar, RandomBarAmountLabel,
                          ::testing::Values (TypedAmount { "150", 1.0f, "100 %", false },
                                             TypedAmount { "45 %", 0.45f, "45 %", false },
                                             TypedAmount { "  12.6", 0.126f, "13 %", false },
                                             TypedAmount { "-20", 0.0f, "0 %", false },
                                             TypedAmount { "+7", 0.07f, "7 %", false },
                                             // Not a number: refused, the amount stays.
                                             TypedAmount { "lots", 0.3f, "30 %", true },
                                             TypedAmount { "7 dB", 0.3f, "30 %", true }));

TEST_F (RandomBarTest, AmountOpensItsFieldOnlyWhenAsked)
{
    bar.setSize (300, 22);
    bar.useLayout();
    EXPECT_FALSE (bar.getAmountLabel().isEditableOnSingleClick());
    // Typing a digit on the focused label must not start an edit; Return and a double click do.
    EXPECT_FALSE (bar.getAmountLabel().keyPressed (juce::KeyPress ('5')));
    EXPECT_EQ (bar.getAmountEntry(), nullptr);
    // The event is built by hand with a click count of 2 and the last argument false, meaning the
    // mouse wasn't dragged.
    bar.getAmountLabel().mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                                             0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &bar.getAmountLabel(),
                                                             &bar.getAmountLabel(), juce::Time::getCurrentTime(), {},
                                                             juce::Time::getCurrentTime(), 2, false));
    ASSERT_NE (bar.getAmountEntry(), nullptr);
    EXPECT_EQ (bar.getAmountEntry()->getBounds(), bar.getAmountLabel().getBounds());
}

TEST_F (RandomBarTest, ChoosingTheSameVaryRateAddsNoUndoStep)
{
    auto& rate = bar.getRateBox();
    ASSERT_EQ (rate.getNumItems(), (int) halden::BaseProcessor::rateDivisions().size());
    EXPECT_EQ (rate.getItemText (0), "Vary " + halden::BaseProcessor::rateDivisions()[0].label);
    const int before = processor.getVaryRate();
    // Combo box ids are the rate index plus one, because JUCE reserves id 0 for no selection.
    EXPECT_EQ (rate.getSelectedId(), before + 1);

    rate.setSelectedId (before + 1, juce::sendNotificationSync);
    EXPECT_EQ (undoSteps(), 0);

    // Two places further on, wrapped to the list length, is a different rate as long as the list
    // has more than two entries.
    const int other = (before + 2) % rate.getNumItems();
    rate.setSelectedId (other + 1, juce::sendNotificationSync);
    EXPECT_EQ (processor.getVaryRate(), other);
    // undoSteps redoes what it undid, so the new rate is still in force for the undo that follows.
    EXPECT_EQ (undoSteps(), 1);

    processor.undo();
    EXPECT_EQ (processor.getVaryRate(), before);
    dispatchPending();
    EXPECT_EQ (rate.getSelectedId(), before + 1) << "the box follows the undo";
}

TEST_F (RandomBarTest, ClassicLayoutLeavesTheRateOut)
{
    bar.setSize (300, 24);
    // At a height of 24 the two square buttons end at 48. A gap of 12 puts Random at 60 to 132,
    // and a gap of 8 leaves the slider 140 to 300, the right edge.
    EXPECT_EQ (bar.getUndoButton().getBounds(), juce::Rectangle<int> (0, 0, 24, 24));
    EXPECT_EQ (bar.getRedoButton().getBounds(), juce::Rectangle<int> (24, 0, 24, 24));
    EXPECT_EQ (bar.getRandomButton().getBounds(), juce::Rectangle<int> (60, 0, 72, 24));
    EXPECT_EQ (bar.getAmountSlider().getBounds(), juce::Rectangle<int> (140, 0, 160, 24));
    EXPECT_TRUE (bar.getRateBox().getBounds().isEmpty());
}

TEST_F (RandomBarTest, LayoutModeRateFirstAndAmountAtTheEnd)
{
    bar.setSize (440, 44); // two natural units per pixel
    bar.useLayout();
    // From the left: the rate ends at 176, a gap of 8 gives 184, and two buttons of 44 end at 272.
    // From the right: the label starts at 368, and Random fills 278 to 362 with gaps of 6 on both
    // sides.
    EXPECT_EQ (bar.getRateBox().getBounds(), juce::Rectangle<int> (0, 0, 176, 44));
    EXPECT_EQ (bar.getUndoButton().getX(), 184);
    EXPECT_EQ (bar.getRedoButton().getRight(), 184 + 88);
    EXPECT_EQ (bar.getAmountLabel().getBounds(), juce::Rectangle<int> (440 - 72, 0, 72, 44));
    EXPECT_EQ (bar.getRandomButton().getBounds(), juce::Rectangle<int> (278, 0, 440 - 72 - 6 - 278, 44));

    bar.getRateBox().setVisible (false);
    // Hiding a child doesn't lay out its parent, so resized is called by hand; the undo button
    // then moves into the space of the hidden rate box.
    bar.resized();
    EXPECT_EQ (bar.getUndoButton().getX(), 0);
}
} // namespace
