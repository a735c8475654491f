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

    // Records the chunk's input, plays the tape back into `played` (faded with
    // the motor) and the delayed input into `dry`, then moves the write count on.
    void recordAndPlay (const FrameControls& c, const float* const io[2], float played[2][kChunkFrames],
                        float dry[2][kChunkFrames], int frames) noexcept
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            float* const line = tapeLines[(std::size_t) ch].data();
            float* const dryLine = dryLines[(std::size_t) ch].data();
            std::uint32_t writeIndex = dryWriteIndex[(std::size_t) ch];
            for (int i = 0; i < frames; ++i)
            {
                const float x = sanitiseInput (io[ch][i]);
                line[(writeCount + i) & tapeMask] = x;
                dryLine[writeIndex] = x;
                writeIndex = (writeIndex + 1) & dryMask;
                dry[ch][i] = dryLine[(writeIndex - (std::uint32_t) headGap - 1u) & dryMask];

                const float skip = c.skipAmount[i];
                const double readPoint = c.readPoint[i];
                float y = readTape (line, tapeMask, readPoint);
                if (skip > 0.0f)
                    y += (readTape (line, tapeMask, readPoint - static_cast<double> (c.skipOffset[i])) - y) * skip;
                if (c.resyncAmount[i] > 0.0f)
                {
                    const double oldReadPoint = c.oldReadPoint[i];
                    float z = readTape (line, tapeMask, oldReadPoint);
                    if (skip > 0.0f)
                        z += (readTape (line, tapeMask, oldReadPoint - static_cast<double> (c.skipOffset[i])) - z) * skip;
                    y += (z - y) * c.resyncAmount[i];
                }
                played[ch][i] = y * c.motorFade[i];
            }
            dryWriteIndex[(std::size_t) ch] = writeIndex;
        }
        writeCount += frames;
    }

private:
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
