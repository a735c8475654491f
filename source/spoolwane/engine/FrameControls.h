#pragma once

// What the control pass hands the audio pass for one chunk of frames: every
// per-frame value that does not depend on the signal.

#include <cstdint>

namespace spoolwane
{

// Frames per control/audio chunk: long enough for the audio path to
// pipeline, short enough for the controls to stay in L1.
inline constexpr int kChunkFrames = 64;

struct FrameControls
{
    double readPoint[kChunkFrames];    // read position minus modulation
    double oldReadPoint[kChunkFrames]; // the same for the re-sync tap
    float skipOffset[kChunkFrames];
    float skipAmount[kChunkFrames];
    float resyncAmount[kChunkFrames];
    float motorFade[kChunkFrames];
    float driveGain[kChunkFrames];
    float makeup[kChunkFrames];
    double bias[kChunkFrames];
    double tanhBias[kChunkFrames];
    float hiss[2][kChunkFrames]; // hiss and buzz to add, per channel
    float dullAmount[2][kChunkFrames];
    float duckGain[2][kChunkFrames];
    bool crushTakesSample[kChunkFrames];
    std::int8_t activeSlot[kChunkFrames];
    bool crossfading[kChunkFrames];
    float crossfadePosition[kChunkFrames];
    float width[kChunkFrames];
    float mix[kChunkFrames];
    float outputGain[kChunkFrames];
};

} // namespace spoolwane
