#include "ProfilePlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using namespace spoolwane::snapshot;
using spoolwane::kMachineProfiles;
using spoolwane::kNumMachineProfiles;

int difference (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
}

// Where in column x `withCurve` departs from `without`: the centre of the
// rows changed at least half as much as the most changed one (the core of the
// line, whatever its thickness), with that largest change.
std::pair<float, int> curveCentre (const juce::Image& withCurve, const juce::Image& without, int x, juce::Rectangle<float> plot)
{
    std::vector<int> change;
    for (int y = (int) plot.getY(); y < (int) plot.getBottom(); ++y)
        change.push_back (difference (withCurve.getPixelAt (x, y), without.getPixelAt (x, y)));
    const int strongest = *std::max_element (change.begin(), change.end());
    double sum = 0.0, weight = 0.0;
    for (std::size_t i = 0; i < change.size(); ++i)
        if (change[i] * 2 >= strongest)
        {
            sum += (double) change[i] * ((double) i + 0.5);
            weight += change[i];
        }
    return { weight > 0.0 ? (float) (sum / weight) + (float) (int) plot.getY() : -1.0f, strongest };
}

class ProfilePlot : public ::testing::TestWithParam<float>
{
protected:
    static const ProfileResponses& responses()
    {
        static const ProfileResponses shared;
        return shared;
    }
};

// Each curve, drawn on its own over the bare plot, passes within a pixel of
// the engine's own response at and around 1 kHz.
TEST_P (ProfilePlot, EachCurveSitsOnTheEnginesResponseAtOneKilohertz)
{
    const float scale = GetParam();
    const auto geo = computeProfilePlotGeometry (scale);
    const auto bare = drawProfilePlot (responses(), scale, {});
    const int column1k = (int) std::floor (geo.xForFrequency (1000.0));

    for (int p = 0; p < kNumMachineProfiles; ++p)
    {
        SCOPED_TRACE (kMachineProfiles[(std::size_t) p].name);
        std::array<bool, kNumMachineProfiles> only {};
        only[(std::size_t) p] = true;
        const auto drawn = drawProfilePlot (responses(), scale, only);

        int checked = 0;
        bool checked1k = false;
        // Dashed curves have gaps, so the columns around 1 kHz count too,
        // each against the response at its own frequency.
        for (int x = column1k - 6; x <= column1k + 6; ++x)
        {
            const auto [centre, strength] = curveCentre (drawn, bare, x, geo.plot);
            if (strength < 120)
                continue;
            const double hz = geo.frequencyForX ((float) x + 0.5f);
            EXPECT_NEAR (centre, geo.yForDb (responses().magnitudeDb (p, hz)), 1.0f) << "column " << x;
            ++checked;
            checked1k = checked1k || x == column1k;
        }
        EXPECT_GE (checked, 6);
        if (! profileDashed (p))
        {
            EXPECT_TRUE (checked1k);
        }
    }
}

// Eight legend rows, top to bottom inside the picture, each with its curve's
// colour in the swatch and its name written beside it.
TEST_P (ProfilePlot, TheLegendShowsAllEightProfiles)
{
    const float scale = GetParam();
    const auto geo = computeProfilePlotGeometry (scale);
    const auto image = drawProfilePlot (responses(), scale);

    for (int i = 0; i < kNumMachineProfiles; ++i)
    {
        SCOPED_TRACE (kMachineProfiles[(std::size_t) i].name);
        const auto row = geo.legendRows[(std::size_t) i];
        EXPECT_TRUE (image.getBounds().toFloat().contains (row));
        EXPECT_FALSE (row.intersects (geo.screen));
        if (i > 0)
        {
            EXPECT_GE (row.getY(), geo.legendRows[(std::size_t) i - 1].getBottom());
        }

        int nearest = 1000;
        const auto swatch = legendSwatch (geo, i).getSmallestIntegerContainer();
        for (int y = swatch.getY(); y < swatch.getBottom(); ++y)
            for (int x = swatch.getX(); x < swatch.getRight(); ++x)
                nearest = std::min (nearest, std::min (difference (image.getPixelAt (x, y), profileColour (i)),
                                                       difference (image.getPixelAt (x, y), profileColour (i).brighter (0.15f))));
        EXPECT_LT (nearest, 40);

        int textPixels = 0;
        const auto text = legendText (geo, i).getSmallestIntegerContainer();
        for (int y = text.getY(); y < text.getBottom(); ++y)
            for (int x = text.getX(); x < text.getRight(); ++x)
                textPixels += image.getPixelAt (x, y).getPerceivedBrightness() > 0.6f ? 1 : 0;
        EXPECT_GT (textPixels, 20 * scale * scale);
    }
}

INSTANTIATE_TEST_SUITE_P (Scales, ProfilePlot, ::testing::Values (1.0f, 2.0f));

TEST (ProfileResponses, MatchTheEnginesCascadeOnKnownPoints)
{
    const ProfileResponses responses;
    // Microcassette: fourth-order slopes at 300 Hz and 4.5 kHz, so far below
    // the band it is deep down; inside it the +3 dB trim and the 1.8 kHz peak lift it.
    EXPECT_LT (responses.magnitudeDb (6, 50.0), -40.0);
    EXPECT_GT (responses.magnitudeDb (6, 1800.0), 4.0);
    // VHS Hi-Fi is nearly flat in the middle of the band.
    EXPECT_NEAR (responses.magnitudeDb (3, 1000.0), 0.0, 0.5);
}

} // namespace
