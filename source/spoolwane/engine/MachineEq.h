#pragma once

// The machine's EQ: every profile's cascade designed in prepare, so switching
// never designs on the audio thread. A switch crossfades from the running
// cascade to the new one, which starts from the old one's memory so it does
// not ring up from zero.

#include "Biquad.h"
#include "FrameControls.h"
#include "MachineProfiles.h"

#include <array>
#include <cstdint>

namespace spoolwane
{

// A designed machine EQ: the cascade and its make-up gain.
struct EqSet
{
    std::int32_t sectionCount = 0;
    std::array<BiquadCoeffs, 6> sections {};
    float gain = 1.0f; // linear
};

class MachineEq
{
public:
    void prepare (double rate, float sampleRate, std::int32_t profile);

    // Once per block: a switch requested during a crossfade waits for it to end.
    void request (std::int32_t profile) noexcept;

    // Control pass, once per frame: the crossfade's clock.
    void advance (FrameControls& c, int i) noexcept
    {
        c.activeSlot[i] = static_cast<std::int8_t> (activeSlot);
        c.crossfading[i] = crossfading;
        c.crossfadePosition[i] = crossfadePosition;
        if (crossfading)
        {
            crossfadePosition += crossfadeStep;
            if (crossfadePosition >= 1.0f)
            {
                crossfading = false;
                activeSlot = 1 - activeSlot;
            }
        }
    }

    // Audio pass over one chunk, both channels in place.
    void process (const FrameControls& c, float v[2][kChunkFrames], int frames) noexcept;

    std::int32_t getCurrentProfile() const noexcept { return currentProfile; }
    bool isCrossfading() const noexcept { return crossfading; }
    const EqSet& getPreparedSet (std::int32_t profile) const noexcept { return preparedSets[(std::size_t) profile]; }
    float getHissCoefficient (std::int32_t profile) const noexcept { return hissCoefficients[(std::size_t) profile]; }

private:
    // Runs one slot's cascade over the chunk, on the frames `runs` marks (every
    // frame when null), into `out`, which may be `in`.
    void runSlot (int slotIndex, const bool* runs, const float in[2][kChunkFrames], float out[2][kChunkFrames],
                  int frames) noexcept;

    struct Slot
    {
        EqSet set;
        std::array<std::array<BiquadMemory, 6>, 2> memory {}; // [channel][section]
    };

    std::array<EqSet, kNumMachineProfiles> preparedSets {};
    std::array<float, kNumMachineProfiles> hissCoefficients {};
    std::array<Slot, 2> slots {};
    std::int32_t activeSlot = 0;
    std::int32_t currentProfile = 0;
    bool crossfading = false;
    float crossfadePosition = 0.0f;
    float crossfadeStep = 0.001f;
};

} // namespace spoolwane
