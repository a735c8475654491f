/*
 * Checks a captioned combo box bound to a choice parameter. It is filled from the parameter's
 * choices, writes a selection back and follows changes made elsewhere once dispatchPending has
 * run. The layout test resizes one control through several heights, and the last test shows that
 * an unknown id leaves an empty box that can still be laid out.
 */
#include "halden/controls/ParamChoice.h"
#include "pq/look/Colours.h"
#include "pq/look/PropertyKeys.h"

#include "ControlsTestSupport.h"

namespace
{
using ParamChoiceTest = halden_test::WithSpoolwane;

// The order matters: a position here is both the item index in the box and the parameter's choice
// index.
const char* const kProfiles[] = { "Cassette I", "Cassette II",   "4-Track",       "VHS Hi-Fi",
                                  "VHS Linear", "Reel 15 ips", "Microcassette", "Boombox" };

TEST_F (ParamChoiceTest, ListsTheProfilesUnderTheirCaption)
{
    halden::ParamChoice choice (processor, "profile");
    ASSERT_EQ (choice.combo.getNumItems(), (int) std::size (kProfiles));
    for (int i = 0; i < choice.combo.getNumItems(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (choice.combo.getItemText (i), kProfiles[i]);
        // Ids start at 1 because JUCE uses 0 for no selection.
        EXPECT_EQ (choice.combo.getItemId (i), i + 1);
    }
    EXPECT_EQ (choice.combo.getText(), "Cassette I");
    EXPECT_EQ (choice.caption.getText(), "Profile");
    EXPECT_EQ (choice.caption.findColour (juce::Label::textColourId), pq::colours::textMuted);
    EXPECT_TRUE (choice.combo.isVisible() && choice.caption.isVisible());
    EXPECT_EQ (choice.combo.getParentComponent(), &choice);

    EXPECT_EQ (choice.getProperties()[pq::keys::helpName].toString(), "Profile");
    EXPECT_EQ (choice.getProperties()[pq::keys::helpText].toString(), "Tape machine character");
}

TEST_F (ParamChoiceTest, SelectingChangesTheParameter)
{
    // Casting to a reference throws if the parameter isn't a choice, which fails the test at once.
    auto& profile = dynamic_cast<juce::AudioParameterChoice&> (parameter ("profile"));
    halden::ParamChoice choice (processor, "profile");
    // The box starts at index 0, so each entry is a real change; the list includes the last item
    // and a return to the first.
    for (const auto index : { 3, 7, 0 })
    {
        SCOPED_TRACE (kProfiles[index]);
        choice.combo.setSelectedItemIndex (index, juce::sendNotificationSync);
        dispatchPending();
        EXPECT_EQ (profile.getIndex(), index);
    }
}

TEST_F (ParamChoiceTest, AHostChangeUpdatesTheBox)
{
    auto& profile = dynamic_cast<juce::AudioParameterChoice&> (parameter ("profile"));
    halden::ParamChoice choice (processor, "profile");
    for (const auto index : { 5, 7, 1 })
    {
        SCOPED_TRACE (kProfiles[index]);
        // A host sends values from 0 to 1, so the index is converted first; among eight choices
        // index 5 becomes 5/7.
        profile.setValueNotifyingHost (profile.convertTo0to1 ((float) index));
        dispatchPending();
        EXPECT_EQ (choice.combo.getSelectedItemIndex(), index);
        EXPECT_EQ (choice.combo.getText(), kProfiles[index]);
    }
}

TEST_F (ParamChoiceTest, CaptionOnTopAndTheBoxCentredBelow)
{
    // At 48 the caption gets a third, 16, and the box 1.6 times that, 25.6 cut to 25. The
    // remaining 32 leave 7 to share, so the box starts 3 below the caption, at 19. At 30 the box
    // would want 19 but gets the 18 that are left.
    const struct
    {
        int height;
        juce::Rectangle<int> caption, combo;
    } cases[] = {
        // a third of 30 is too small to read: the caption is raised to 12
        { 30, { 0, 0, 120, 12 }, { 0, 12, 120, 18 } },
        { 48, { 0, 0, 120, 16 }, { 0, 19, 120, 25 } },
        // at most 20 for the caption, 1.6 x that for the box, centred in 70
        { 90, { 0, 0, 120, 20 }, { 0, 39, 120, 32 } },
        // shorter than a caption: nothing left for the box
        { 10, { 0, 0, 120, 10 }, { 0, 10, 120, 0 } },
    };
    halden::ParamChoice choice (processor, "profile");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        choice.setSize (120, c.height);
        EXPECT_EQ (choice.caption.getBounds(), c.caption);
        EXPECT_EQ (choice.combo.getBounds(), c.combo);
        // The font follows the caption's height but is never based on less than 12, so at a
        // caption height of 10 it is still 10.2.
        EXPECT_NEAR (choice.caption.getFont().getHeight(), 0.85f * (float) juce::jmax (12, c.caption.getHeight()),
                     0.01f);
    }
}

TEST_F (ParamChoiceTest, AnUnknownParameterLeavesAnEmptyUnboundBox)
{
    halden::ParamChoice choice (processor, "no such parameter");
    EXPECT_EQ (choice.combo.getNumItems(), 0);
    EXPECT_TRUE (choice.caption.getText().isEmpty());
    // Layout doesn't depend on a parameter: the empty box still gets a height.
    choice.setSize (120, 40);
    EXPECT_GT (choice.combo.getHeight(), 0);
}
} // namespace
