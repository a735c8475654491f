#pragma once

// The tape itself: a long circular line per channel that the record head
// writes at the write count and the play head reads between samples (with the
// skip and re-sync taps), and a short dry line that delays the input by the
// head gap for the dry/wet mix.

#include "FrameControls.h"
#include "SampleGuard.h"
#include "TapeRead.h"
#include "TapeVoicing.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace spoolwane
{

class TapeLines
{
public:
    // Allocates; both lines start silent and the write count at zero.
    void prepare (double rate, std::int32_t headGapSamples)
    {
        using namespace voicing;
        headGap = headGapSamples;
        const auto minTapeLength = static_cast<std::int64_t> (std::trunc (kTapeSeconds * rate));
        std::int64_t tapeLength = 1;
        while (tapeLength < minTapeLength)
            tapeLength <<= 1;
        for (auto& line : tapeLines)
            line.assign (static_cast<std::size_t> (tapeLength), 0.0f);
        tapeMask = tapeLength - 1;
        largestLagSamples = static_cast<double> (tapeLength) - headGapSamples - kLagMarginSeconds * rate;

        std::uint32_t dryLength = 1;
        while (dryLength < static_cast<std::uint32_t> (headGapSamples + kDryHeadroomSamples))
            dryLength <<= 1;
        for (auto& line : dryLines)
            line.assign (dryLength, 0.0f);
        dryMask = dryLength - 1;
        dryWriteIndex = {};
        writeCount = 0;
    }

    bool isPrepared() const noexcept { return ! tapeLines[0].empty(); }
    std::size_t getTapeLength() const noexcept { return tapeLines[0].size(); }
    std::size_t getDryLength() const noexcept { return dryLines[0].size(); }
    std::int64_t getWriteCount() const noexcept { return writeCount; }
    double getLargestLagSamples() const noexcept { return largestLagSamples; }

    // Where the play head would be at nominal speed for frame i of the chunk.
    double nominalReadPosition (int i) const noexcept { return static_cast<double> (writeCount + i - headGap); }

    // Records the chunk's input, plays the tape back (faded with the motor) and
    // the delayed input into `dry`, then moves the write count on. Each frame's
    // played pair goes to `sink (i, left, right)`, so the next stage's recursion
    // overlaps with the reads.
    template <typename Sink>
    void recordAndPlay (const FrameControls& c, const float* const io[2], float dry[2][kChunkFrames], int frames,
                        Sink&& sink) noexcept
    {
        float* const lines[2] = { tapeLines[0].data(), tapeLines[1].data() };
        float* const dryL = dryLines[0].data();
        float* const dryR = dryLines[1].data();
        std::uint32_t writeIndex = dryWriteIndex[0]; // both channels write in step
        const std::uint32_t dryTap = (std::uint32_t) headGap + 1u;
        for (int i = 0; i < frames; ++i)
        {
            const std::int64_t at = (writeCount + i) & tapeMask;
            const float xL = sanitiseInput (io[0][i]);
            const float xR = sanitiseInput (io[1][i]);
            lines[0][at] = xL;
            lines[1][at] = xR;
            dryL[writeIndex] = xL;
            dryR[writeIndex] = xR;
            writeIndex = (writeIndex + 1) & dryMask;
            dry[0][i] = dryL[(writeIndex - dryTap) & dryMask];
            dry[1][i] = dryR[(writeIndex - dryTap) & dryMask];
            const __m128 played = _mm_mul_ps (play (c, lines[0], lines[1], i), _mm_set1_ps (c.motorFade[i]));
            sink (i, _mm_cvtss_f32 (played), _mm_cvtss_f32 (_mm_shuffle_ps (played, played, 1)));
        }
        dryWriteIndex = { writeIndex, writeIndex };
        writeCount += frames;
    }

private:
    // The play head's pair of samples for frame i (left in lane 0, right in
    // lane 1), with the skip and re-sync taps.
    __m128 play (const FrameControls& c, const float* left, const float* right, int i) const noexcept
    {
        const float skip = c.skipAmount[i];
        const __m128 skipV = _mm_set1_ps (skip);
        const double readPoint = c.readPoint[i];
        __m128 y = readTapeStereo (left, right, tapeMask, readPoint);
        if (skip > 0.0f)
            y = _mm_add_ps (y, _mm_mul_ps (_mm_sub_ps (readTapeStereo (left, right, tapeMask, readPoint - static_cast<double> (c.skipOffset[i])), y), skipV));
        if (c.resyncAmount[i] > 0.0f)
        {
            const double oldReadPoint = c.oldReadPoint[i];
            __m128 z = readTapeStereo (left, right, tapeMask, oldReadPoint);
            if (skip > 0.0f)
                z = _mm_add_ps (z, _mm_mul_ps (_mm_sub_ps (readTapeStereo (left, right, tapeMask, oldReadPoint - static_cast<double> (c.skipOffset[i])), z), skipV));
            y = _mm_add_ps (y, _mm_mul_ps (_mm_sub_ps (z, y), _mm_set1_ps (c.resyncAmount[i])));
        }
        return y;
    }

    std::array<std::vector<float>, 2> tapeLines;
    std::int64_t tapeMask = 0;
    std::int64_t writeCount = 0;
    double largestLagSamples = 0.0;
    std::int32_t headGap = 0;
    std::array<std::vector<float>, 2> dryLines;
    std::uint32_t dryMask = 0;
    std::array<std::uint32_t, 2> dryWriteIndex {};
};

} // namespace spoolwane
