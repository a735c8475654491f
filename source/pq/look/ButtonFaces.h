#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A button's background is one of a few faces, chosen from its state and the
// colours its owner set, each painted by a small function of its own.
namespace pq::button_face
{
enum class Face
{
    onDark,          // flat, on a dark panel
    customOn,        // the owner's "on" colour, toggled or lit
    custom,          // the owner's own colour
    pressed,         // a free-standing button held down
    raised,          // a free-standing button at rest
    segment,         // one of a connected group, at rest
    toggledDisabled, // toggled but greyed out
    toggled,         // the copper face
};

// Greyed-out buttons paint at this alpha.
inline constexpr float kDisabledAlpha = 0.45f;

bool isConnected (const juce::Button& b);

struct Shape
{
    float radius;
    bool topLeft, topRight, bottomLeft, bottomRight;

    juce::Path around (juce::Rectangle<float> r) const;
};

/** What one paint of a button reads from it, in its own pixels. */
struct State
{
    float width, height;
    float faceWidth, faceHeight; // the face, inset by half a pixel and, free-standing, its shadow
    bool over, down, toggled, lit, connected;
    float alpha; // 1, or kDisabledAlpha when greyed out
    Shape shape;

    juce::Rectangle<float> face() const { return { 0.5f, 0.5f, faceWidth, faceHeight }; }
    juce::Rectangle<float> edge() const { return { 1.0f, 1.0f, faceWidth - 1.0f, faceHeight - 1.0f }; }
    juce::Colour faded (juce::Colour c) const { return c.withMultipliedAlpha (alpha); }
};

State stateOf (const juce::Button& button, bool over, bool down);

Face chooseFace (const juce::Button& button, const State& state);

/** `custom` is the owner's colour the custom faces use (the "on" one for customOn). */
void paint (juce::Graphics& g, Face face, const State& state, juce::Colour custom);

/** The keyboard focus ring, around the whole button. */
void paintFocus (juce::Graphics& g, const State& state);
} // namespace pq::button_face
