#pragma once

// The machine profiles' frequency responses, taken from the EQ sets the tape
// engine itself designs when it is prepared: the same cascade, section by
// section, and the same make-up gain.

#include "spoolwane/engine/TapeEngine.h"

#include <memory>

namespace spoolwane::snapshot
{

inline constexpr double kPlotSampleRateHz = 48000.0;

class ProfileResponses
{
public:
    explicit ProfileResponses (double sampleRateHz = kPlotSampleRateHz);

    // Magnitude of profile `index`'s cascade and level trim at `frequencyHz`, in dB.
    double magnitudeDb (int index, double frequencyHz) const noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

private:
    double sampleRate;
    std::unique_ptr<TapeEngine> engine; // large: its tape lines hold seconds of audio
};

} // namespace spoolwane::snapshot
