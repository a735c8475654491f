// Cost of one full paint of the tape editor (header, bars, section panels,
// every knob, the displays and the help line) into a software image, at
// natural size and at twice that, after worn tape has filled the displays.
// Runs in display_bench, whose main starts JUCE.

#include "spoolwane_ui/SpoolwaneEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
void editorPaint (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    constexpr int block = 800; // one 60 Hz frame of audio

    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    auto& tape = dynamic_cast<spoolwane::Spoolwane&> (*plugin);
    for (const auto& [id, value] : { std::pair { "wow", 0.8f }, std::pair { "flutter", 0.6f }, std::pair { "dropout", 0.7f } })
        tape.getValueTreeState().getParameter (id)->setValueNotifyingHost (value);
    tape.prepareToPlay (sampleRate, block);

    spoolwane_ui::SpoolwaneEditor editor (tape);
    const auto scale = (int) state.range (0);
    editor.setSize (editor.getNaturalWidth() * scale, editor.getNaturalHeight() * scale);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    double phase = 0.0;
    for (int frame = 0; frame < 150; ++frame)
    {
        for (int i = 0; i < block; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / sampleRate)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, (float) (0.4 * std::sin (phase)));
        tape.processBlock (buffer, midi);
        editor.getTrace().animate (1.0 / 60.0);
        editor.getGauge().animate (1.0 / 60.0);
    }

    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    {
        // The backdrop and the displays' static layers are cached on the first paint.
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    }
    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}

BENCHMARK (editorPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
} // namespace
