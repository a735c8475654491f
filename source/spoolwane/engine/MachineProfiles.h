#pragma once

// The eight playback machines. Pure data, shared by the parameter table
// (choice names) and the tape engine (filter design, hiss and buzz).

#include <array>
#include <cstdint>

namespace spoolwane
{

// Stored as plain numbers in the table; any other value designs a pass-through.
enum BandType : std::int32_t
{
    HighPass = 0,  // second order
    LowPass = 1,   // second order
    HighPass1 = 2, // first order
    LowPass1 = 3,  // first order
    Peak = 4,
    LowShelf = 5,
    HighShelf = 6,
};

struct EqBand
{
    std::int32_t type = -1;
    float frequency = 1000.0f; // Hz
    float q = 0.71f;
    float gainDb = 0.0f; // Peak and shelves only
};

struct MachineProfile
{
    const char* name;
    const char* label;
    const char* description;
    std::int32_t bandCount; // 0..6
    std::array<EqBand, 6> bands;
    float outputGainDb;
    float hissLevel;
    float hissCutoff; // Hz
    float buzzLevel;  // 0 disables the head buzz
};

inline constexpr int kNumMachineProfiles = 8;

extern const std::array<MachineProfile, kNumMachineProfiles> kMachineProfiles;

// The "profile" parameter arrives as a float holding the choice index; round
// half to even (as the FPU does by default) and clamp to the table.
std::int32_t roundProfileIndex (float rawValue) noexcept;
std::int32_t clampProfileIndex (std::int32_t index) noexcept;

} // namespace spoolwane
