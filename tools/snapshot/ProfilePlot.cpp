/*
 * Draws the profile picture in layers: background, grid and labels, then the legend, then the
 * curves clipped to the plot. Positions come from one ProfilePlotGeometry, worked out in natural
 * units and multiplied by the scale, so the axes, curves and legend stay aligned at any size.
 * Curves are sampled from ProfileResponses, mapped to points by the geometry and stroked solid or
 * dashed; the legend strokes its swatches the same way.
 */
#include "ProfilePlot.h"

#include "pq/display/StrokeGlow.h"
#include "pq/look/Backdrop.h"
#include "pq/look/Colours.h"
#include "pq/look/Drawing.h"
#include "pq/look/Fonts.h"
#include "pq/look/Logo.h"

#include <cmath>

namespace spoolwane::snapshot
{

namespace
{
// Natural layout of the picture.
constexpr float kCardInset = 12.0f;
constexpr float kContentLeft = 32.0f;
// At scale 1 the screen spans x 32-556 and y 76-412. The pads below leave a plot of x 78-540 and y
// 90-386, with the axis labels in the margin.
const juce::Rectangle<float> kScreen { kContentLeft, 76.0f, 524.0f, 336.0f };
constexpr float kPlotLeftPad = 46.0f, kPlotRightPad = 16.0f, kPlotTopPad = 14.0f, kPlotBottomPad = 26.0f;
// Eight rows of 41 from 80 end at 408, within the screen's height; the right edge, 736, leaves 24
// of the picture's 760.
constexpr float kLegendLeft = 576.0f, kLegendTop = 80.0f, kLegendWidth = 160.0f, kLegendRowHeight = 41.0f;

constexpr std::array<double, 10> kMajorHz { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 };
constexpr std::array<double, 18> kMinorHz { 30,   40,   60,   70,   80,   90,   300,  400,  600,
                                            700,  800,  900,  3000, 4000, 6000, 7000, 8000, 9000 };
// About one point per pixel of the plot's 462-pixel width at scale 1.
constexpr int kCurvePoints = 480;

// Drops any fraction: 2000 gives "2k", but 1500 would give "1k". The grid's values from 1000 up
// must therefore be whole thousands.
juce::String frequencyLabel (double hz)
{
    return hz >= 1000.0 ? juce::String ((int) (hz / 1000.0)) + "k" : juce::String ((int) hz);
}

juce::String dbLabel (int db)
{
    return (db > 0 ? "+" : "") + juce::String (db) + " dB";
}

// The curve as dashes that follow it, each its own sub-path, so the glow
// stroke rounds every dash's ends.
juce::Path dashed (const std::vector<juce::Point<float>>& points, float on, float off)
{
    // points must not be empty, and on and off must not both be zero, or the inner loop would
    // never advance.
    juce::Path path;
    bool drawing = true;
    // What is left of the current dash or gap. It carries over from one segment to the next, so
    // the pattern does not depend on how closely the points are spaced.
    float left = on;
    path.startNewSubPath (points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        auto from = points[i - 1];
        const auto to = points[i];
        auto remaining = from.getDistanceFrom (to);
        // A 22-long line with 7 on and 4 off gives dashes at 0-7 and 11-18, then a gap to the end.
        // left is never negative, so remaining is above zero in the division below, even where two
        // points coincide.
        while (remaining > left)
        {
            from = from + (to - from) * (left / remaining);
            remaining -= left;
            drawing = ! drawing;
            left = drawing ? on : off;
            if (drawing)
                path.startNewSubPath (from);
            else
                path.lineTo (from);
        }
        left -= remaining;
        if (drawing)
            path.lineTo (to);
    }
    return path;
}

void drawBackground (juce::Graphics& g, const ProfilePlotGeometry& geo)
{
    const float s = geo.scale;
    g.fillAll (pq::colours::ink);
    // Without a valid backdrop the plain ink fill stays as the background.
    const auto backdrop = pq::getBackdrop (juce::roundToInt (geo.bounds.getWidth()), juce::roundToInt (geo.bounds.getHeight()));
    if (backdrop.isValid())
    {
        g.setOpacity (0.55f);
        g.drawImage (backdrop, geo.bounds);
        g.setOpacity (1.0f);
    }
    pq::drawPanel (g, geo.bounds.reduced (kCardInset * s), s, true);

    g.setColour (pq::colours::titleBright);
    g.setFont (pq::headingFont (17.0f * s));
    g.drawText ("Machine profiles", juce::Rectangle<float> (kContentLeft * s, 24.0f * s, 360.0f * s, 22.0f * s),
                juce::Justification::centredLeft, false);
    g.setColour (pq::colours::textMuted);
    g.setFont (pq::uiFont (11.5f * s));
    g.drawText ("Frequency response of each profile's EQ and level trim, as the tape engine designs it at "
                    + juce::String (juce::roundToInt (kPlotSampleRateHz / 1000.0)) + " kHz",
                juce::Rectangle<float> (kContentLeft * s, 46.0f * s, 540.0f * s, 16.0f * s),
                juce::Justification::centredLeft, false);
    pq::drawLogo (g, juce::Rectangle<float> (520.0f * s, 27.0f * s, 216.0f * s, 16.0f * s), pq::colours::textMuted,
                  juce::Justification::centredRight);

    pq::drawScreen (g, geo.screen, s);

    const auto& p = geo.plot;
    // Half a unit, but at least one pixel so that small scales keep their grid: 1 pixel at scale
    // 1, 1.5 at scale 3. Each line is shifted by half of this to centre it on its value.
    const float line = juce::jmax (0.5f * s, 1.0f);
    const auto cream = pq::colours::cream;
    for (const double hz : kMinorHz)
    {
        g.setColour (cream.withAlpha (0.035f));
        g.fillRect (juce::Rectangle<float> (geo.xForFrequency (hz) - 0.5f * line, p.getY(), line, p.getHeight()));
    }
    g.setFont (pq::monoFont (10.0f * s, false));
    for (const double hz : kMajorHz)
    {
        const float x = geo.xForFrequency (hz);
        g.setColour (cream.withAlpha (0.075f));
        g.fillRect (juce::Rectangle<float> (x - 0.5f * line, p.getY(), line, p.getHeight()));
        g.setColour (pq::colours::textMuted);
        // The last label carries the unit and ends at the screen's edge rather than centring on its line.
        const bool last = hz == kMajorHz.back();
        // At scale 1 the last line is at x 540 and its box ends at 552, inside the screen's edge
        // at 556. A centred 40-wide box would reach 560.
        const auto box = last ? juce::Rectangle<float> (x - 40.0f * s, p.getBottom() + 6.0f * s, 52.0f * s, 12.0f * s)
                              : juce::Rectangle<float> (x - 20.0f * s, p.getBottom() + 6.0f * s, 40.0f * s, 12.0f * s);
        g.drawText (frequencyLabel (hz) + (last ? " Hz" : ""), box,
                    last ? juce::Justification::centredRight : juce::Justification::centred, false);
    }

    // Whole-number steps keep the tests for 0 and for multiples of 6 exact. From -21 to 9 this
    // draws eleven lines, of which -18, -12, -6, 0 and 6 get labels.
    for (int db = (int) kPlotBottomDb; db <= (int) kPlotTopDb; db += 3)
    {
        const float y = geo.yForDb (db);
        if (db == 0)
            g.setColour (pq::colours::accentPale.withAlpha ((juce::uint8) 0x4c));
        else
            g.setColour (cream.withAlpha (db % 6 == 0 ? 0.075f : 0.035f));
        g.fillRect (juce::Rectangle<float> (p.getX(), y - 0.5f * line, p.getWidth(), line));
        if (db % 6 == 0)
        {
            g.setColour (db == 0 ? pq::colours::textSoft : pq::colours::textMuted);
            g.drawText (dbLabel (db), juce::Rectangle<float> (geo.screen.getX(), y - 6.0f * s, p.getX() - geo.screen.getX() - 7.0f * s, 12.0f * s),
                        juce::Justification::centredRight, false);
        }
    }
}

// Samples one profile evenly in log frequency, which makes the points evenly spaced in x.
std::vector<juce::Point<float>> curvePoints (const ProfileResponses& responses, const ProfilePlotGeometry& geo, int index)
{
    std::vector<juce::Point<float>> points;
    // y grows downwards, so the jmin below limits how deep a curve can fall. Peaks above the top
    // are not limited here; the clip in drawProfilePlot cuts them off.
    const float floorY = geo.plot.getBottom() + 12.0f * geo.scale; // far enough below to leave the plot steeply
    const double span = std::log (kPlotHighHz / kPlotLowHz);
    for (int i = 0; i < kCurvePoints; ++i)
    {
        // i = 0 gives 20 Hz and the last point 20 kHz. Dividing by kCurvePoints - 1 is what makes
        // the curve reach the right edge.
        const double hz = kPlotLowHz * std::exp (span * i / (kCurvePoints - 1));
        points.push_back ({ geo.xForFrequency (hz), juce::jmin (floorY, geo.yForDb (responses.magnitudeDb (index, hz))) });
    }
    return points;
}

void drawLegend (juce::Graphics& g, const ProfilePlotGeometry& geo)
{
    const float s = geo.scale;
    for (int i = 0; i < kNumMachineProfiles; ++i)
    {
        const auto& profile = kMachineProfiles[(std::size_t) i];
        const auto swatch = legendSwatch (geo, i);
        // Two points along the swatch's middle are enough for either style, and dashed takes them
        // as it takes a curve.
        const std::vector<juce::Point<float>> ends { { swatch.getX(), swatch.getCentreY() }, { swatch.getRight(), swatch.getCentreY() } };
        juce::Path path;
        if (profileDashed (i))
            path = dashed (ends, 7.0f * s, 4.0f * s);
        else
        {
            path.startNewSubPath (ends[0]);
            path.lineTo (ends[1]);
        }
        pq::strokeGlow (g, path, profileColour (i), 1.5f * s);

        const auto text = legendText (geo, i);
        g.setColour (pq::colours::textWarm);
        g.setFont (pq::uiFont (12.5f * s));
        g.drawText (profile.name, text.withHeight (16.0f * s), juce::Justification::centredLeft, false);
        g.setColour (pq::colours::textMuted);
        g.setFont (pq::monoFont (9.5f * s, false));
        g.drawText (profile.label, text.withTrimmedTop (17.0f * s).withHeight (12.0f * s), juce::Justification::centredLeft, false);
    }
}
} // namespace

// At scale 1, 200 Hz is one of the three decades from 20 Hz to 20 kHz, so t is 1/3 and x is 78 +
// 154 = 232. The frequency must be above zero for the logarithm; values outside the axis land
// outside the plot.
float ProfilePlotGeometry::xForFrequency (double frequencyHz) const noexcept
{
    const double t = std::log (frequencyHz / kPlotLowHz) / std::log (kPlotHighHz / kPlotLowHz);
    return plot.getX() + (float) t * plot.getWidth();
}

// The inverse of xForFrequency: x 232 at scale 1 gives back 200 Hz.
double ProfilePlotGeometry::frequencyForX (float x) const noexcept
{
    return kPlotLowHz * std::pow (kPlotHighHz / kPlotLowHz, (double) ((x - plot.getX()) / plot.getWidth()));
}

float ProfilePlotGeometry::yForDb (double db) const noexcept
{
    const double t = (kPlotTopDb - db) / (kPlotTopDb - kPlotBottomDb);
    return plot.getY() + (float) t * plot.getHeight();
}

ProfilePlotGeometry computeProfilePlotGeometry (float scale)
{
    ProfilePlotGeometry geo;
    geo.scale = scale;
    geo.bounds = { 0.0f, 0.0f, (float) kPlotNaturalWidth * scale, (float) kPlotNaturalHeight * scale };
    geo.screen = kScreen * scale;
    // The pads are in natural units, so they come off before the multiplication by scale.
    geo.plot = kScreen.withTrimmedLeft (kPlotLeftPad)
                   .withTrimmedRight (kPlotRightPad)
                   .withTrimmedTop (kPlotTopPad)
                   .withTrimmedBottom (kPlotBottomPad)
               * scale;
    for (int i = 0; i < kNumMachineProfiles; ++i)
        geo.legendRows[(std::size_t) i] = juce::Rectangle<float> (kLegendLeft, kLegendTop + (float) i * kLegendRowHeight,
                                                                  kLegendWidth, kLegendRowHeight)
                                          * scale;
    return geo;
}

// The swatch's middle is 8 units below the row's top, level with the middle of the 16-high name
// line in drawLegend. index must be a valid profile, as it is not checked.
juce::Rectangle<float> legendSwatch (const ProfilePlotGeometry& geometry, int index)
{
    const auto row = geometry.legendRows[(std::size_t) index];
    const float s = geometry.scale;
    return { row.getX() + 2.0f * s, row.getY() + 4.0f * s, 22.0f * s, 8.0f * s };
}

// Starts 10 units after the swatch ends and leaves 6 free at the bottom to separate the rows.
juce::Rectangle<float> legendText (const ProfilePlotGeometry& geometry, int index)
{
    const auto row = geometry.legendRows[(std::size_t) index];
    const float s = geometry.scale;
    return row.withTrimmedLeft (34.0f * s).withTrimmedBottom (6.0f * s);
}

juce::Colour profileColour (int index)
{
    return pq::columnColour (index);
}

// Indices 6 and 7, whose colours repeat, are told apart by their dashes.
bool profileDashed (int index)
{
    return index >= 6;
}

juce::Image drawProfilePlot (const ProfileResponses& responses, float scale, std::array<bool, kNumMachineProfiles> shown)
{
    const auto geo = computeProfilePlotGeometry (scale);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (geo.bounds.getWidth()), juce::roundToInt (geo.bounds.getHeight()), true);
    juce::Graphics g (image);
    drawBackground (g, geo);
    // Must come before the clip below, which would cut the legend away.
    drawLegend (g, geo);

    const juce::Graphics::ScopedSaveState saved (g);
    // Three extra units above and below leave room for strokes that run along those edges. The
    // floor in curvePoints lies 12 below the plot, so a curve held there stays hidden.
    g.reduceClipRegion (geo.plot.expanded (0.0f, 3.0f * scale).getSmallestIntegerContainer());
    for (int i = 0; i < kNumMachineProfiles; ++i)
    {
        if (! shown[(std::size_t) i])
            continue;
        const auto points = curvePoints (responses, geo, i);
        juce::Path path;
        if (profileDashed (i))
            path = dashed (points, 7.0f * scale, 4.0f * scale);
        else
        {
            path.startNewSubPath (points.front());
            for (std::size_t k = 1; k < points.size(); ++k)
                path.lineTo (points[k]);
        }
        pq::strokeGlow (g, path, profileColour (i), 1.3f * scale);
    }
    return image;
}

} // namespace spoolwane::snapshot
