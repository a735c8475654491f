/*
 * Checks how colours and dark backgrounds are worked out for components. Column colours come from
 * a repeating palette picked by index. Whether a component is on dark is decided from properties
 * set on it or on its parents: either a direct mark or the height of a dark band at a parent's
 * top. The last test covers how absent and unknown property values read.
 */
#include "pq/look/Colours.h"
#include "pq/look/PropertyKeys.h"
#include "pq/look/Theme.h"

#include <gtest/gtest.h>

namespace
{
TEST (ColumnColour, IndexWrapsBothWays)
{
    // The palette repeats after six: 6 gives entry 0, 13 gives entry 1, and -7 + 12 = 5 gives the
    // last one. A plain % would leave negative indexes negative.
    const struct
    {
        int index;
        juce::Colour expected;
    } cases[] = { { 0, pq::colours::arcLavender }, { 2, pq::colours::arcSage },  { 5, pq::colours::arcSand },
                  { 6, pq::colours::arcLavender }, { -1, pq::colours::arcSand }, { -7, pq::colours::arcSand },
                  { 13, pq::colours::arcSteel } };
    for (const auto& c : cases)
        EXPECT_EQ (pq::columnColour (c.index), c.expected) << "index " << c.index;
}

TEST (OnDark, DarkTopBandCountsWithOnePixelOfTolerance)
{
    juce::Component editor, inside, tooTall;
    editor.setBounds (0, 0, 400, 300);
    editor.getProperties().set (pq::keys::darkTop, 40);
    editor.addAndMakeVisible (inside);
    editor.addAndMakeVisible (tooTall);
    // Its bottom is at 10 + 31 = 41, one pixel past the band of 40 and still accepted; the other
    // ends at 42 and is not.
    inside.setBounds (0, 10, 50, 31);
    tooTall.setBounds (0, 10, 50, 32);

    EXPECT_TRUE (pq::isOnDark (&inside));
    EXPECT_FALSE (pq::isOnDark (&tooTall));
    // The band belongs to the component that declares it, not to its own top.
    EXPECT_FALSE (pq::isOnDark (&editor));
}

TEST (OnDark, BandIsMeasuredThroughNestedParents)
{
    juce::Component editor, bar, button;
    editor.getProperties().set (pq::keys::darkTop, 36);
    editor.addAndMakeVisible (bar);
    bar.addAndMakeVisible (button);
    bar.setBounds (10, 6, 200, 28);
    button.setBounds (4, 4, 20, 20); // bottom at 6 + 4 + 20 = 30 in the editor
    EXPECT_TRUE (pq::isOnDark (&button));
    // Inside the bar the button's bottom stays at 24, below 36 in both placements, so only adding
    // the bar's offset tells them apart.
    bar.setTopLeftPosition (10, 20); // bottom at 44
    EXPECT_FALSE (pq::isOnDark (&button));
}

TEST (OnDark, NearerMarkWins)
{
    juce::Component editor, group, child;
    editor.getProperties().set (pq::keys::darkTop, 40);
    editor.addAndMakeVisible (group);
    group.addAndMakeVisible (child);
    group.setBounds (0, 0, 100, 30);
    child.setBounds (0, 0, 10, 10);
    // An explicit false on the group ends the search there, although the child lies well inside
    // the editor's band.
    group.getProperties().set (pq::keys::onDark, false);
    EXPECT_FALSE (pq::isOnDark (&child));

    // The child's own mark is nearer still and beats the group's false.
    pq::markOnDark (child);
    EXPECT_TRUE (pq::isOnDark (&child));
    EXPECT_FALSE (pq::isOnDark (nullptr));
}

TEST (PropertyKeys, AbsentKeysReadAsTheirDefaults)
{
    juce::Component c;
    // The two keys default differently: a missing role is no value at all, while a missing pill
    // setting counts as true.
    EXPECT_FALSE (pq::readKnobRole (c).has_value());
    EXPECT_TRUE (pq::readIconPill (c));
    c.getProperties().set (pq::keys::knobRole, 2);
    c.getProperties().set (pq::keys::iconPill, false);
    EXPECT_EQ (pq::readKnobRole (c), pq::KnobRole::small);
    EXPECT_FALSE (pq::readIconPill (c));
    c.getProperties().set (pq::keys::knobRole, 3);
    EXPECT_FALSE (pq::readKnobRole (c).has_value()) << "a number that is no role reads as none";
}
} // namespace
