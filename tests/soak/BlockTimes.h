#pragma once

#include <array>
#include <cstdint>

// Per-block processing times, counted into fixed 100 ns bins so that the
// audio thread records a block without allocating. Times beyond the last bin
// still count towards the worst time and the mean.
class BlockTimes
{
public:
    void add (std::uint64_t nanoseconds) noexcept;
    void merge (const BlockTimes& other) noexcept;

    std::uint64_t count() const noexcept { return blocks; }
    double worstMicroseconds() const noexcept { return (double) worst / 1000.0; }
    double meanMicroseconds() const noexcept;
    // The time below which `fraction` of the blocks finished (0.5: the median).
    double quantileMicroseconds (double fraction) const noexcept;

private:
    static constexpr std::uint64_t kBinNanoseconds = 100;
    static constexpr std::size_t kBins = 50000; // up to 5 ms

    std::array<std::uint64_t, kBins> bins {};
    std::uint64_t blocks = 0;
    std::uint64_t total = 0;
    std::uint64_t worst = 0;
};
