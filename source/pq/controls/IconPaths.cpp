/*
 * Builds the vector icons from lines, arcs and simple shapes, and draws them in the colour already
 * set on the graphics context. makeIconShape derives a centre and a half side from the area and
 * hands them to one helper per icon, or adds plain lines itself. The helpers sort their parts into
 * three paths: strokes, thinner strokes and fills. drawIcon then renders each path in its own way,
 * so an icon scales with its area and stroke width.
 */
#include "pq/controls/IconPaths.h"

#include <cmath>

namespace pq
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Starts a new sub-path each time, so separate lines in one path are not joined to each other.
void addLine (juce::Path& path, float x1, float y1, float x2, float y2)
{
    path.startNewSubPath (x1, y1);
    path.lineTo (x2, y2);
}

// o = +1 turns left (undo), -1 turns right (redo): the two are exact mirrors
// about the icon's vertical centre line.
void addCircularArrow (IconShape& shape, float k, float j, float f, float o)
{
    // JUCE measures these angles clockwise from the top. For undo the arc runs from 9 o'clock over
    // the top to just past 3 o'clock; for redo both signs flip.
    shape.strokes.addCentredArc (k, j + 0.15f * f, 0.75f * f, 0.75f * f, 0.0f, -o * pi / 2.0f, o * 0.55f * pi, true);
    // The arrowhead sits where the arc starts, 0.75f to the side of the centre, and points down.
    // Its base lies slightly above the arc's end, so the two overlap without a gap.
    const auto px = k - o * 0.75f * f;
    shape.fills.addTriangle (px - 0.32f * f, j + 0.1f * f, px + 0.32f * f, j + 0.1f * f, px, j + 0.53f * f);
}

// (nx, ny) is the unit direction the chevron points in. For right, (1, 0) with f = 10, it runs
// from (k - 2.1, j - 4.2) to the tip at (k + 2.1, j) and back to (k - 2.1, j + 4.2).
void addChevron (IconShape& shape, float k, float j, float f, float nx, float ny)
{
    const auto a = 0.42f * f * nx;
    const auto b = 0.42f * f * ny;
    shape.strokes.startNewSubPath (k - a / 2.0f - b, j - b / 2.0f - a);
    shape.strokes.lineTo (k + a / 2.0f, j + b / 2.0f);
    shape.strokes.lineTo (k - a / 2.0f + b, j - b / 2.0f + a);
}

void addFloppy (IconShape& shape, float l, float t, float a, float f)
{
    const auto qx = l + 0.1f * f;
    const auto qy = t + 0.1f * f;
    const auto p = a - 0.2f * f;
    shape.strokes.addRoundedRectangle (qx, qy, p, p, 0.15f * f);
    shape.fills.addRectangle (qx + 0.25f * p, qy, 0.5f * p, 0.3f * p);
    // 0.55 and 0.45 of p add up to the whole, so the label ends on the body's lower edge.
    shape.thinStrokes.addRectangle (qx + 0.22f * p, qy + 0.55f * p, 0.56f * p, 0.45f * p);
}

void addDie (IconShape& shape, float l, float t, float a, float f, float k, float j)
{
    const auto inset = 0.08f * f;
    shape.strokes.addRoundedRectangle (l + inset, t + inset, a - 2.0f * inset, a - 2.0f * inset, 0.28f * f);
    // Pips keep a readable minimum size on the smallest buttons.
    const auto pip = std::max (0.3f * f, 2.2f);
    for (const auto offset : { 0.0f, -0.42f, 0.42f })
        shape.fills.addEllipse (k + offset * f - pip / 2.0f, j + offset * f - pip / 2.0f, pip, pip);
}

void addInfo (IconShape& shape, float l, float t, float a, float f, float k, float j, float w)
{
    const auto inset = 0.05f * f;
    shape.strokes.addEllipse (l + inset, t + inset, a - 2.0f * inset, a - 2.0f * inset);
    // The stem is as wide as the ring's stroke, so both look equally heavy; the dot is 1.4 times
    // that to hold its own above it.
    shape.fills.addRectangle (k - w / 2.0f, j - 0.1f * f, w, 0.6f * f);
    const auto dot = 1.4f * w;
    shape.fills.addEllipse (k - dot / 2.0f, j - 0.4f * f - dot / 2.0f, dot, dot);
}

void addPower (IconShape& shape, float f, float k, float j)
{
    // Running clockwise from 0.22 pi to 1.78 pi leaves a gap of 0.44 pi, about 79 degrees, centred
    // at the top for the upright line to pass through.
    shape.strokes.addCentredArc (k, j + 0.08f * f, 0.78f * f, 0.78f * f, 0.0f, 0.22f * pi, 1.78f * pi, true);
    addLine (shape.strokes, k, j - 0.95f * f, k, j - 0.1f * f);
}

void addFolder (IconShape& shape, float l, float t, float a, float f)
{
    auto& p = shape.strokes;
    p.startNewSubPath (l, t + 0.3f * f);
    p.lineTo (l + 0.7f * f, t + 0.3f * f);
    p.lineTo (l + 0.9f * f, t + 0.55f * f);
    p.lineTo (l + a, t + 0.55f * f);
    p.lineTo (l + a, t + a - 0.2f * f);
    p.lineTo (l, t + a - 0.2f * f);
    // Closing the path draws the left edge and joins the last corner like the others.
    p.closeSubPath();
}
} // namespace

// Only the width sets the scale, so the area is expected to be square: at (10, 10) with width 20,
// f is 10 and the centre (20, 20). In a taller area the icon would sit at the top.
IconShape makeIconShape (int icon, juce::Rectangle<float> area, float strokeWidth)
{
    IconShape shape;
    const auto l = area.getX();
    const auto t = area.getY();
    const auto a = area.getWidth();
    const auto f = a / 2.0f;
    const auto k = l + f;
    const auto j = t + f;

    switch (icon)
    {
        case icons::undo: addCircularArrow (shape, k, j, f, 1.0f); break;
        case icons::redo: addCircularArrow (shape, k, j, f, -1.0f); break;
        case icons::up: addChevron (shape, k, j, f, 0.0f, -1.0f); break;
        case icons::down: addChevron (shape, k, j, f, 0.0f, 1.0f); break;
        case icons::left: addChevron (shape, k, j, f, -1.0f, 0.0f); break;
        case icons::right: addChevron (shape, k, j, f, 1.0f, 0.0f); break;
        case icons::save: addFloppy (shape, l, t, a, f); break;
        case icons::dice: addDie (shape, l, t, a, f, k, j); break;
        case icons::info: addInfo (shape, l, t, a, f, k, j, strokeWidth); break;
        case icons::power: addPower (shape, f, k, j); break;
        case icons::folder: addFolder (shape, l, t, a, f); break;
        case icons::plus:
            addLine (shape.strokes, k - 0.7f * f, j, k + 0.7f * f, j);
            addLine (shape.strokes, k, j - 0.7f * f, k, j + 0.7f * f);
            break;
        case icons::close:
            addLine (shape.strokes, k - 0.55f * f, j - 0.55f * f, k + 0.55f * f, j + 0.55f * f);
            addLine (shape.strokes, k + 0.55f * f, j - 0.55f * f, k - 0.55f * f, j + 0.55f * f);
            break;
        // An unknown number, such as IconButton's initial -1, leaves the shape empty, and drawIcon
        // then paints nothing.
        default: break;
    }
    return shape;
}

void drawIcon (juce::Graphics& g, int icon, juce::Rectangle<float> area, float strokeWidth)
{
    const auto shape = makeIconShape (icon, area, strokeWidth);
    const auto stroke = [] (float width)
    { return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded); };
    g.strokePath (shape.strokes, stroke (strokeWidth));
    // Finer detail gets 0.8 of the main width: 1.2 beside a stroke of 1.5.
    g.strokePath (shape.thinStrokes, stroke (0.8f * strokeWidth));
    g.fillPath (shape.fills);
}
} // namespace pq
