#pragma once

// A picture of the eight machine profiles: each one's frequency response as
// magnitude in dB over 20 Hz - 20 kHz on a logarithmic frequency axis, in the
// column colours, with grid, labels and a legend naming the machines.

#include "ProfileResponses.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace spoolwane::snapshot
{

inline constexpr int kPlotNaturalWidth = 760;
inline constexpr int kPlotNaturalHeight = 440;
inline constexpr double kPlotLowHz = 20.0;
inline constexpr double kPlotHighHz = 20000.0;
inline constexpr double kPlotTopDb = 9.0;
inline constexpr double kPlotBottomDb = -21.0;

// Where everything sits, in pixels of a picture drawn at `scale`.
struct ProfilePlotGeometry
{
    float scale = 1.0f;
    juce::Rectangle<float> bounds;  // the whole picture
    juce::Rectangle<float> screen;  // the recessed screen behind the plot
    juce::Rectangle<float> plot;    // the axes' extent
    std::array<juce::Rectangle<float>, kNumMachineProfiles> legendRows;

    float xForFrequency (double frequencyHz) const noexcept;
    float yForDb (double db) const noexcept; // not clamped
    double frequencyForX (float x) const noexcept;
};

ProfilePlotGeometry computeProfilePlotGeometry (float scale);

// The legend's swatch and text boxes within a row.
juce::Rectangle<float> legendSwatch (const ProfilePlotGeometry& geometry, int index);
juce::Rectangle<float> legendText (const ProfilePlotGeometry& geometry, int index);

// The colour of profile `index`'s curve; the last two profiles share the
// first two colours and are drawn dashed.
juce::Colour profileColour (int index);
bool profileDashed (int index);

// `shown` picks the curves; the legend always lists all eight.
juce::Image drawProfilePlot (const ProfileResponses& responses, float scale,
                             std::array<bool, kNumMachineProfiles> shown = { true, true, true, true, true, true, true, true });

} // namespace spoolwane::snapshot
