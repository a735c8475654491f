/*
 * Counts block times into bins, adds up the counts of several recorders and derives the mean and
 * quantiles from them.
 */
#include "BlockTimes.h"

#include <algorithm>

void BlockTimes::add (std::uint64_t nanoseconds) noexcept
{
    // 250 ns lands in bin 2; 5 ms and anything longer lands in the last bin.
    ++bins[std::min<std::size_t> (nanoseconds / kBinNanoseconds, kBins - 1)];
    ++blocks;
    total += nanoseconds;
    worst = std::max (worst, nanoseconds);
}

void BlockTimes::merge (const BlockTimes& other) noexcept
{
    for (std::size_t i = 0; i < kBins; ++i)
        bins[i] += other.bins[i];
    blocks += other.blocks;
    total += other.total;
    worst = std::max (worst, other.worst);
}

double BlockTimes::meanMicroseconds() const noexcept
{
    return blocks == 0 ? 0.0 : (double) total / (double) blocks / 1000.0;
}

double BlockTimes::quantileMicroseconds (double fraction) const noexcept
{
    if (blocks == 0)
        return 0.0;
    // With 10 blocks and a fraction of 0.5, wanted is 5, so the loop stops at the bin holding the
    // sixth fastest block. A fraction of 1.0 is never exceeded and falls through to the worst
    // time.
    const auto wanted = (std::uint64_t) (fraction * (double) blocks);
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < kBins; ++i)
    {
        seen += bins[i];
        if (seen > wanted)
            return (double) ((i + 1) * kBinNanoseconds) / 1000.0; // the bin's upper edge
    }
    return worstMicroseconds();
}
