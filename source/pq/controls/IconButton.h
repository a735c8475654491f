#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pq
{
/** The small square button of the editors' header and sections: one of the
    built-in vector icons (IconPaths.h), on a round face unless it sits on a
    dark surface, is 20 pixels or smaller, or has "pqIconPill" set to false.
    Clicks, toggling and tooltips are juce::Button's. */
class IconButton : public juce::Button
{
public:
    /** `name` is the button's component name ("prev", "save", "undo", ...). */
    explicit IconButton (const juce::String& name);

    /** Which icon to draw (pq::icons); any other number draws the face only. */
    int icon = -1;

    /** Whether the round face is drawn for `component` of square side `side`. */
    static bool hasFace (const juce::Component& component, float side);

    /** The icon's colour for the button's current state and surface. */
    juce::Colour iconColour (bool highlighted) const;

    /** The keyboard focus ring around a button's square, in the knobs' accent. */
    static void drawFocusRing (juce::Graphics&, juce::Rectangle<float> square);

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
} // namespace pq
