/*
 * Checks PolledAttachment in both directions on a slider, a toggle button and a combo box. bind
 * makes a control with its attachment and a function that reads back what the control shows as a
 * normalised value. One group of tests sets the parameter from another thread, runs the message
 * loop until the control catches up and counts what comes back to the host. The other edits the
 * controls as a user would and counts gestures.
 */
#include "halden/controls/PolledAttachment.h"

#include "ControlsTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace
{
// A control of each kind the attachment binds, what it shows as a parameter
// value, and what a host sets.
struct FollowCase
{
    const char* kind;
    const char* parameterID;
    float hostValue;
};

// Members are destroyed in reverse order, so the attachment goes while its control still exists.
// Moving the struct moves only the pointers, so the raw control pointer inside shown stays valid.
struct BoundControl
{
    std::unique_ptr<juce::Component> control;
    std::unique_ptr<halden::PolledAttachment> attachment;
    // The normalised value the control shows.
    std::function<float()> shown;
};

// Any kind other than slider or button gives a combo box. For a slider, shown keeps a reference to
// the parameter, which must outlive the result.
BoundControl bind (const char* kind, juce::RangedAudioParameter& parameter)
{
    BoundControl bound;
    const juce::String k (kind);
    if (k == "slider")
    {
        auto slider = std::make_unique<juce::Slider>();
        auto* s = slider.get();
        bound.attachment = std::make_unique<halden::PolledAttachment> (parameter, *s);
        bound.shown = [s, &parameter] { return parameter.convertTo0to1 ((float) s->getValue()); };
        bound.control = std::move (slider);
    }
    else if (k == "button")
    {
        auto button = std::make_unique<juce::ToggleButton>();
        auto* b = button.get();
        bound.attachment = std::make_unique<halden::PolledAttachment> (parameter, *b);
        bound.shown = [b] { return b->getToggleState() ? 1.0f : 0.0f; };
        bound.control = std::move (button);
    }
    else
    {
        auto box = std::make_unique<juce::ComboBox>();
        auto* c = box.get();
        // Item ids start at 1 because JUCE keeps 0 for no selection. The items go in before the
        // attachment, so the starting value has an item to select.
        c->addItemList (parameter.getAllValueStrings(), 1);
        bound.attachment = std::make_unique<halden::PolledAttachment> (parameter, *c);
        // Needs at least two items, or the divisor is zero. With eight items, index 5 gives 5/7.
        bound.shown = [c] { return (float) c->getSelectedItemIndex() / (float) (c->getNumItems() - 1); };
        bound.control = std::move (box);
    }
    return bound;
}

// Counts what reaches a host from the message thread: values and gestures.
class HostSide : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        // Listeners are called on the thread that sets the value, so the automation thread's own
        // change is not counted and only an echo from the message thread is.
        if (juce::MessageManager::existsAndIsCurrentThread())
            ++valuesFromEditor;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override {}
    int valuesFromEditor = 0, gestures = 0;
};

class PolledAttachmentFollows : public halden_test::WithSpoolwane, public ::testing::WithParamInterface<FollowCase>
{
};

// The host automates from its own thread (as inside its process call); the
// control shows the value once the message loop has run, and sends nothing
// back: no value, no gesture.
TEST_P (PolledAttachmentFollows, AValueSetOffTheMessageThread)
{
    const auto& c = GetParam();
    auto& p = parameter (c.parameterID);
    auto bound = bind (c.kind, p);
    // If the parameter already had this value, the test would pass without the control following
    // anything.
    ASSERT_NE (p.getValue(), c.hostValue) << "the case must change the value";
    EXPECT_NEAR (bound.shown(), p.getValue(), 1.0e-4f) << "the control starts at the parameter's value";

    HostSide host;
    processor.addListener (&host);
    std::thread automation ([&p, value = c.hostValue] { p.setValueNotifyingHost (value); });
    automation.join();

    // Polling with a deadline lets a control that never follows fail the check below instead of
    // hanging the run. The short sleep on an empty queue gives the next message time to arrive.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
    while (std::abs (bound.shown() - c.hostValue) > 1.0e-4f && std::chrono::steady_clock::now() < deadline)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    dispatchPending();
    processor.removeListener (&host);

    EXPECT_NEAR (bound.shown(), c.hostValue, 1.0e-4f);
    EXPECT_NEAR (p.getValue(), c.hostValue, 1.0e-6f) << "the control did not write back";
    EXPECT_EQ (host.valuesFromEditor, 0);
    EXPECT_EQ (host.gestures, 0);
}

// The name generator joins kind and parameter, as in slider_drive, so two cases of one kind need
// different parameters to keep the test names unique.
INSTANTIATE_TEST_SUITE_P (EachControl, PolledAttachmentFollows,
                          ::testing::Values (FollowCase { "slider", "drive", 0.8125f },
                                             FollowCase { "slider", "wow", 0.0f },
                                             FollowCase { "button", "running", 0.0f },
                                             FollowCase { "combo", "profile", 5.0f / 7.0f }),
                          [] (const ::testing::TestParamInfo<FollowCase>& c)
                          { return std::string (c.param.kind) + "_" + c.param.parameterID; });

using PolledAttachmentTest = halden_test::WithSpoolwane;

// Every edit is the host's to hear as JUCE's attachments send it: a drag is
// one gesture around its values, a click or a pick one gesture with its value.
TEST_F (PolledAttachmentTest, UserEditsReachTheHostAsGestures)
{
    auto& drive = parameter ("drive");
    auto slider = bind ("slider", drive);
    auto button = bind ("button", parameter ("running"));
    auto box = bind ("combo", parameter ("profile"));
    halden_test::GestureCounter gestures;
    processor.addListener (&gestures);

    auto& s = dynamic_cast<juce::Slider&> (*slider.control);
    {
        // The scope sends drag start and drag end, so both values fall inside one gesture, which
        // is closed before the counts are read.
        const juce::Slider::ScopedDragNotification drag (s);
        s.setValue (40.0, juce::sendNotificationSync);
        s.setValue (45.0, juce::sendNotificationSync);
    }
    EXPECT_NEAR (drive.convertFrom0to1 (drive.getValue()), 45.0f, 1.0e-3f);
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);

    // triggerClick only posts a message, so the toggle happens in dispatchPending. The combo box
    // below notifies synchronously and needs no pumping.
    dynamic_cast<juce::Button&> (*button.control).triggerClick();
    dispatchPending();
    EXPECT_EQ (parameter ("running").getValue(), 0.0f);
    auto& combo = dynamic_cast<juce::ComboBox&> (*box.control);
    combo.setSelectedItemIndex (3, juce::sendNotificationSync);
    EXPECT_EQ (parameter ("profile").getCurrentValueAsText(), combo.getItemText (3));
    processor.removeListener (&gestures);
    // One drag, one click and one pick make three.
    EXPECT_EQ (gestures.begun, 3);
    EXPECT_EQ (gestures.ended, 3);
}
} // namespace
