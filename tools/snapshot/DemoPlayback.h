#pragma once

// Plays the built-in demo through a processor as a host would, block by
// block, and hands out display time as it goes: one tick per sixtieth of a
// second of audio, so the editor's displays see the audio's own pace.

#include "SettingText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>
#include <string>

namespace spoolwane::snapshot
{

inline constexpr double kTicksPerSecond = 60.0;
inline constexpr int kHostBlockSize = 512;

struct PlaybackPlan
{
    double seconds = 0.0;         // of audio, from the demo's start
    std::optional<double> stopAt; // "running" switched off here, at the exact sample
};

// `tick` receives the audio time of each tick (1/60, 2/60, ...) once every
// block before it has been processed. The processor must be prepared at the
// demo's rate for a stereo layout. Returns an empty string, or a one-line
// reason (nothing is processed then).
std::string playDemo (juce::AudioProcessor& processor, const PlaybackPlan& plan,
                      const std::function<void (double seconds)>& tick);

// Seconds of audio in the demo.
double demoLengthSeconds();

} // namespace spoolwane::snapshot
