/*
 * Has a tape engine design its EQ sets once, on construction, and then evaluates them at any
 * frequency.
 */
#include "ProfileResponses.h"

#include <cmath>

namespace spoolwane::snapshot
{

ProfileResponses::ProfileResponses (double sampleRateHz) : sampleRate (sampleRateHz), engine (std::make_unique<TapeEngine>())
{
    engine->prepare (sampleRateHz, TapeEngine::Settings {});
}

double ProfileResponses::magnitudeDb (int index, double frequencyHz) const noexcept
{
    const auto& set = engine->getPreparedEqSet (index);
    // Gain and sections multiply, so their decibels add: a gain of 0.5 contributes about -6 dB.
    // The gain must be above zero.
    double db = 20.0 * std::log10 ((double) set.gain);
    for (int j = 0; j < set.sectionCount; ++j)
        db += biquadMagnitudeDb (set.sections[(std::size_t) j], frequencyHz, sampleRate);
    return db;
}

} // namespace spoolwane::snapshot
