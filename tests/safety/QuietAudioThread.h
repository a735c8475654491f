#pragma once

#include "AllocationProbe.h"

#include <gtest/gtest.h>

namespace safety
{
// The probe saw the audio thread neither allocate, free nor lock; when it
// did, the offending call stacks go to stderr first.
inline void expectQuietAudioThread()
{
    const auto counts = probeCounts();
    if (counts.total() != 0)
        printOffenders();
    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_EQ (counts.releases, 0u);
    EXPECT_EQ (counts.locks, 0u);
}
} // namespace safety
