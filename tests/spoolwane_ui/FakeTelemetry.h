#pragma once

#include "spoolwane/TapeTelemetry.h"

namespace spoolwane_ui_test
{
/** Telemetry the test writes itself; `publish` acts like the end of one block. */
struct FakeTelemetry : spoolwane::TapeTelemetry
{
    std::int32_t blocks = 0;
    float speedValue = 1.0f;
    float pitchValue = 0.0f;
    float dropoutValue = 0.0f;

    void publish (float pitch, float dropout = 0.0f)
    {
        pitchValue = pitch;
        dropoutValue = dropout;
        ++blocks;
    }

    std::int32_t blockCounter() const noexcept override { return blocks; }
    float speed() const noexcept override { return speedValue; }
    float pitch() const noexcept override { return pitchValue; }
    float dropout() const noexcept override { return dropoutValue; }
};

inline double stoppedClock() { return 0.0; }
} // namespace spoolwane_ui_test
