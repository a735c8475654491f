/*
 * Builds a small component tree and a matching list of sections, then checks which parameter IDs
 * belong to a section and which sections get a dice button. The fixture fills the host and the
 * layout result in its constructor, and a test calls attach before it looks for buttons or
 * collects IDs. A click travels through the message queue, so a test triggers it, drains the queue
 * and only then looks at what the randomize hook recorded in calls.
 */
#include "pq/controls/IconPaths.h"
#include "pq/dice/SectionDice.h"
#include "pq/layout/Bind.h"
#include "pq/look/PropertyKeys.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace juce
{
// JUCE's dispatch of one queued message (juce_events): clicks arrive as posted messages.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Runs queued messages until none is left. The limit of 100 keeps a message that posts itself
// again from hanging the test.
void dispatchPending()
{
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

pq::layout::SectionInfo section (const char* id, const char* title, juce::StringArray cells, const char* dice)
{
    pq::layout::SectionInfo s;
    s.id = id;
    s.title = title;
    s.cells = std::move (cells);
    s.diceCell = dice;
    return s;
}

// An editor-like tree: controls bound to cells, one inside a group, one
// carrying two parameters, and a section whose only control is a toggle.
class SectionDiceTest : public ::testing::Test
{
protected:
    SectionDiceTest()
    {
        // The third section names no dice cell, so it can hold parameters without being given a
        // button.
        result.sections = { section ("tone", "Tone", { "drive", "bias", "crushPair" }, "toneDice"),
                            section ("motor", "Motor", { "running" }, "motorDice"),
                            section ("plain", "Plain", { "mix" }, "") };

        // "output" is listed in no section, so it must not turn up in any collected list.
        for (auto* id : { "drive", "running", "mix", "output" })
            add (host, id);
        host.addAndMakeVisible (group);
        bias = &add (group, "bias");

        // Starts as an ordinary bound control, then swaps its single ID for a list of two. The
        // cell has to be set by hand to "crushPair", because that is the name the tone section
        // lists, and neither parameter ID matches it.
        auto& pair = add (host, "crush");
        pair.getProperties().remove (pq::keys::parameterID);
        pair.getProperties().set (pq::keys::parameterIDs, juce::Array<juce::var> { "crush", "rate" });
        pair.getProperties().set (pq::keys::layoutCell, "crushPair");
    }

    juce::Component& add (juce::Component& parent, const char* id)
    {
        controls.push_back (std::make_unique<juce::Component>());
        pq::layout::bind (*controls.back(), id);
        parent.addAndMakeVisible (*controls.back());
        return *controls.back();
    }

    // The filter refuses "running", which leaves the motor section with nothing to randomize
    // unless an override is passed. The randomize hook only records its arguments, so a test can
    // check both the section ID and the parameter list.
    void attach (pq::SectionDice::Overrides overrides = {})
    {
        dice.attach (host, result, [] (const juce::String& id) { return id != "running"; },
                     [this] (const juce::String& id, const juce::StringArray& ids) { calls.push_back ({ id, ids }); },
                     std::move (overrides), "Randomize only this section");
    }

    // Looks a button up by the name of its dice cell, not by section ID. The dice object keeps
    // ownership, and the result is null when that section got no button.
    juce::Button* diceNamed (const juce::String& cell)
    {
        for (auto& [name, button] : dice.getButtons())
            if (name == cell)
                return button.get();
        return nullptr;
    }

    pq::layout::Result result;
    juce::Component host, group;
    juce::Component* bias = nullptr;
    std::vector<std::unique_ptr<juce::Component>> controls;
    std::vector<std::pair<juce::String, juce::StringArray>> calls;
    pq::SectionDice dice; // last: its buttons leave the host first
};

TEST_F (SectionDiceTest, CollectsBoundParametersOfTheSectionInTreeOrder)
{
    attach();
    // "bias" comes second although it sits inside the group, because the group was added to the
    // host before the crush control. The order follows the component tree, not the cell list.
    EXPECT_EQ (dice.collect ("tone", true), (juce::StringArray { "drive", "bias", "crush", "rate" }));
    EXPECT_TRUE (dice.collect ("motor", true).isEmpty()) << "the filter leaves the toggle out";
    EXPECT_EQ (dice.collect ("plain", true), juce::StringArray { "mix" });
    EXPECT_TRUE (dice.collect ("nowhere", true).isEmpty());
}

TEST_F (SectionDiceTest, HiddenControlsDropOutOnlyWhenAskedFor)
{
    attach();
    bias->setVisible (false);
    EXPECT_EQ (dice.collect ("tone", true), (juce::StringArray { "drive", "crush", "rate" }));
    EXPECT_EQ (dice.collect ("tone", false), (juce::StringArray { "drive", "bias", "crush", "rate" }));

    bias->setVisible (true);
    group.setVisible (false); // a hidden parent hides what it holds
    EXPECT_EQ (dice.collect ("tone", true), (juce::StringArray { "drive", "crush", "rate" }));
}

TEST_F (SectionDiceTest, ACellNamedByItsFirstIdWhenUnbound)
{
    attach();
    // Added after attach and still found, so collect reads the tree at the time of the call.
    // "bias" appears once in the result although two controls now carry it, and "width" comes last
    // because its control was added last.
    auto& loose = add (host, "x");
    loose.getProperties().remove (pq::keys::layoutCell);
    loose.getProperties().set (pq::keys::parameterID, "bias"); // no cell: its ID is its cell
    loose.getProperties().set (pq::keys::parameterIDs, juce::Array<juce::var> { "width" });
    EXPECT_EQ (dice.collect ("tone", false), (juce::StringArray { "drive", "bias", "crush", "rate", "width" }));
}

TEST_F (SectionDiceTest, OnlySectionsWithSomethingToRandomizeGetADice)
{
    attach();
    // Motor drops out because the filter refuses its only parameter, plain because its dice cell
    // is empty.
    ASSERT_EQ (dice.getButtons().size(), 1u);
    auto* button = diceNamed ("toneDice");
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getParentComponent(), &host);
    EXPECT_TRUE (button->isVisible());
    EXPECT_EQ (button->getName(), "toneDice");
    EXPECT_EQ (dynamic_cast<pq::IconButton*> (button)->icon, pq::icons::dice);
    EXPECT_EQ (button->getProperties()[pq::keys::helpName].toString(), "Random Tone");
    EXPECT_EQ (button->getProperties()[pq::keys::helpText].toString(), "Randomize only this section");
}

TEST_F (SectionDiceTest, AClickRandomizesTheVisibleParameters)
{
    attach();
    auto* button = diceNamed ("toneDice");
    ASSERT_NE (button, nullptr);

    // Hidden after the button was made: the list passed to the hook reflects what is visible at
    // the click, not at attach time.
    bias->setVisible (false);
    button->triggerClick();
    dispatchPending();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].first, "tone");
    EXPECT_EQ (calls[0].second, (juce::StringArray { "drive", "crush", "rate" }));

    // The dice stays, but with nothing visible it does nothing.
    for (auto& c : controls)
        c->setVisible (false);
    group.setVisible (false);
    button->triggerClick();
    dispatchPending();
    EXPECT_EQ (calls.size(), 1u);
    EXPECT_TRUE (button->isVisible());
}

TEST_F (SectionDiceTest, AnOverrideGivesADiceEvenWithoutParameters)
{
    int pressed = 0;
    // Overrides are keyed by section ID, here "motor", while the button is found under its cell
    // name, "motorDice". The override's text replaces the common help text and its callback runs
    // instead of the randomize hook, so calls stays empty.
    attach ({ { "motor", { "Restart the motor at random", [&pressed] { ++pressed; } } } });
    auto* motor = diceNamed ("motorDice");
    ASSERT_NE (motor, nullptr);
    EXPECT_EQ (motor->getProperties()[pq::keys::helpText].toString(), "Restart the motor at random");
    motor->triggerClick();
    dispatchPending();
    EXPECT_EQ (pressed, 1);
    EXPECT_TRUE (calls.empty());
}

TEST_F (SectionDiceTest, AttachingAgainReplacesTheButtons)
{
    attach();
    const int children = host.getNumChildComponents();
    attach();
    // An old button left behind on the host would raise this count.
    EXPECT_EQ (host.getNumChildComponents(), children);
    EXPECT_EQ (dice.getButtons().size(), 1u);
}

TEST_F (SectionDiceTest, AnEmptyFilterAcceptsEveryId)
{
    dice.attach (host, result, {}, {}, {}, {});
    EXPECT_EQ (dice.collect ("motor", true), juce::StringArray { "running" });
    // With "running" accepted, motor now gets a button beside tone; plain still names no dice
    // cell.
    EXPECT_EQ (dice.getButtons().size(), 2u);
    diceNamed ("motorDice")->triggerClick(); // no randomize hook: nothing to call
    dispatchPending();
}
} // namespace
