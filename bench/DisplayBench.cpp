// Cost of one display frame: a tick and a full repaint of the pitch trace and
// of the motor gauge, at natural size and at twice that, into a software image
// (the renderer a host window without GPU compositing uses).

#include "spoolwane_ui/MotorGauge.h"
#include "spoolwane_ui/TapeTrace.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace
{
constexpr double kFrame = 1.0 / 60.0;

/** Worn tape: a wobbling pitch, a dropout now and then, a new block every frame. */
struct WobblingTelemetry : spoolwane::TapeTelemetry
{
    std::int32_t blocks = 0;
    double phase = 0.0;

    void advance()
    {
        ++blocks;
        phase += kFrame;
    }
    std::int32_t blockCounter() const noexcept override { return blocks; }
    float speed() const noexcept override { return 1.0f; }
    float pitch() const noexcept override { return (float) (0.3 * std::sin (2.0 * 3.14159 * 0.7 * phase) + 0.02 * std::sin (60.0 * phase)); }
    float dropout() const noexcept override { return blocks % 40 < 8 ? 0.6f : 0.0f; }
};

double noClock() { return 0.0; }

/** One frame of `display`: the telemetry moves, the display ticks and paints. */
template <typename Display>
void runFrames (benchmark::State& state, Display& display, WobblingTelemetry& telemetry, int width, int height)
{
    const auto scale = (float) state.range (0);
    display.setSize ((int) std::lround (width * scale), (int) std::lround (height * scale));
    display.setDisplayScale (scale);
    juce::Image image (juce::Image::ARGB, display.getWidth(), display.getHeight(), true, juce::SoftwareImageType());

    // A full history first: the trace's worst case is 512 points on screen.
    for (int i = 0; i < 600; ++i)
    {
        telemetry.advance();
        display.animate (kFrame);
    }

    for (auto _ : state)
    {
        telemetry.advance();
        display.animate (kFrame);
        juce::Graphics g (image);
        display.paint (g);
        benchmark::ClobberMemory();
    }
}

void traceFrame (benchmark::State& state)
{
    WobblingTelemetry telemetry;
    spoolwane_ui::TapeTrace trace (telemetry, noClock);
    runFrames (state, trace, telemetry, 448, 48);
}

void gaugeFrame (benchmark::State& state)
{
    WobblingTelemetry telemetry;
    spoolwane_ui::MotorGauge gauge (telemetry, noClock);
    runFrames (state, gauge, telemetry, 64, 48);
}

BENCHMARK (traceFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (gaugeFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    // Fonts and components need JUCE's message manager; no window is opened.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
