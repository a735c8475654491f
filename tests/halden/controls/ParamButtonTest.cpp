/*
 * Checks a toggle button bound to a parameter by its id: where its text and help come from, and
 * that state travels both ways. Clicks and parameter changes both need dispatchPending before the
 * other side can be checked.
 */
#include "halden/controls/ParamButton.h"
#include "pq/look/PropertyKeys.h"

#include "ControlsTestSupport.h"

namespace
{
using ParamButtonTest = halden_test::WithSpoolwane;

TEST_F (ParamButtonTest, TakesTheParameterNameAndHelpWhenUnlabelled)
{
    // An empty label makes the button take its text and help name from the parameter.
    halden::ParamButton button (processor, "running", {});
    EXPECT_EQ (button.getButtonText(), "Start/Stop");
    EXPECT_EQ (button.getProperties()[pq::keys::helpName].toString(), "Start/Stop");
    EXPECT_EQ (button.getProperties()[pq::keys::helpText].toString(), "Start or stop the tape (with a pitch glide)");
}

TEST_F (ParamButtonTest, ALabelNamesTheButtonAndItsHelp)
{
    halden::ParamButton button (processor, "running", "Motor");
    EXPECT_EQ (button.getButtonText(), "Motor");
    EXPECT_EQ (button.getProperties()[pq::keys::helpName].toString(), "Motor");
}

TEST_F (ParamButtonTest, ClickingTogglesTheParameter)
{
    auto& running = parameter ("running");
    halden::ParamButton button (processor, "running", {});
    ASSERT_TRUE (button.getToggleState()); // the motor runs by default

    // The parameter starts on, so the first click turns it off and the second turns it on again.
    for (const auto expected : { false, true })
    {
        SCOPED_TRACE (expected);
        button.triggerClick();
        dispatchPending();
        EXPECT_EQ (button.getToggleState(), expected);
        EXPECT_EQ (running.getValue() > 0.5f, expected);
    }
}

TEST_F (ParamButtonTest, FollowsAHostChange)
{
    auto& running = parameter ("running");
    halden::ParamButton button (processor, "running", {});
    // Each value differs from the state before it, so a button that didn't follow would fail on
    // the first pass.
    for (const auto value : { 0.0f, 1.0f, 0.0f })
    {
        SCOPED_TRACE (value);
        running.setValueNotifyingHost (value);
        dispatchPending();
        EXPECT_EQ (button.getToggleState(), value > 0.5f);
    }
}

TEST_F (ParamButtonTest, AnUnknownParameterLeavesALocalToggle)
{
    halden::ParamButton button (processor, "no such parameter", "Loop");
    EXPECT_EQ (button.getButtonText(), "Loop");
    // Kept to show that clicking the unbound button leaves a real parameter alone.
    const auto before = parameter ("running").getValue();
    button.triggerClick();
    dispatchPending();
    // One click turns it on, so an unbound button starts off.
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (parameter ("running").getValue(), before);
}
} // namespace
