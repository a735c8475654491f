#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pq
{
/** What the help line shows for one pointer position. All empty: nothing is
    hovered, and the line shows its idle text. */
struct HelpLine
{
    juce::String name;
    juce::String text;
    juce::String value;

    bool operator== (const HelpLine& other) const
    {
        return name == other.name && text == other.text && value == other.value;
    }
    bool operator!= (const HelpLine& other) const { return ! operator== (other); }
};

/** The help for the component under the pointer, found by walking from it up
    to (not including) `editor`: help properties first, then tooltips, then
    what sliders, buttons and combo boxes say about themselves, and at last
    the keyword table. A component outside `editor`, or none, gives an empty
    line. */
HelpLine describeHover (juce::Component* underPointer, const juce::Component* editor);
} // namespace pq
