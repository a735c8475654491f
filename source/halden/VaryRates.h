#pragma once

#include <cstddef>
#include <iterator>

namespace halden
{

// One step length of the Vary rate menu.
struct VaryRate
{
    const char* label;
    double beats; // quarter notes per step
};

// In menu order; the audio thread reads the beats from here directly.
inline constexpr VaryRate kVaryRates[] = {
    { "1/64", 0.0625 },     { "1/32 T", 1.0 / 12.0 }, { "1/32", 0.125 }, { "1/16 T", 1.0 / 6.0 }, { "1/16", 0.25 },
    { "1/16 D", 0.375 },    { "1/8 T", 1.0 / 3.0 },   { "1/8", 0.5 },    { "1/8 D", 0.75 },       { "1/4 T", 2.0 / 3.0 },
    { "1/4", 1.0 },         { "1/4 D", 1.5 },         { "1/2", 2.0 },    { "1/1", 4.0 },          { "2 bar", 8.0 },
    { "4 bar", 16.0 },      { "8 bar", 32.0 },
};

inline constexpr int kNumVaryRates = (int) std::size (kVaryRates);

// "1/1": what a fresh processor and a program load use.
inline constexpr int kDefaultVaryRate = 13;

} // namespace halden
