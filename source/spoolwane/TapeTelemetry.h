#pragma once

// What the displays may know of the tape engine: its four published values,
// read-only. The editor's displays depend on this view rather than on the
// engine itself, so a test can stand in with values of its own and no display
// can reach the engine's state.

#include "engine/TapeEngine.h"

#include <cstdint>

namespace spoolwane
{
class TapeTelemetry
{
public:
    virtual ~TapeTelemetry() = default;

    // Any thread; none of them blocks. blockCounter() is read first by a
    // poller: a reader that sees a new count sees that block's values or later.
    virtual std::int32_t blockCounter() const noexcept = 0;
    virtual float speed() const noexcept = 0;   // 0 stopped .. 1 nominal
    virtual float pitch() const noexcept = 0;   // wow and flutter offset, in units of 0.00465 s
    virtual float dropout() const noexcept = 0; // the block's deepest dropout, 0..1
};

/** The telemetry of a live engine, which must outlive this view. */
class EngineTelemetry final : public TapeTelemetry
{
public:
    explicit EngineTelemetry (const TapeEngine& engineToRead) noexcept : engine (engineToRead) {}

    std::int32_t blockCounter() const noexcept override { return engine.getBlockCounter(); }
    float speed() const noexcept override { return engine.getPublishedSpeed(); }
    float pitch() const noexcept override { return engine.getPublishedPitch(); }
    float dropout() const noexcept override { return engine.getPublishedDropout(); }

private:
    const TapeEngine& engine;
};
} // namespace spoolwane
