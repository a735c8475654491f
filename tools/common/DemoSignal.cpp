#include "DemoSignal.h"

#include "halden/XorShift32.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace spoolwane::tools
{

namespace
{

constexpr double kTwoPi = 6.283185307179586;
constexpr double kTempoBpm = 120.0;
constexpr int kBeatsPerChord = 4;
constexpr double kReleaseSeconds = 0.6; // lets the last chord ring out

// MIDI note numbers: Am7, Fmaj7, C/E, G (a I-vi-IV-V cousin that loops well).
struct Chord
{
    int bassNote;
    std::array<int, 4> padNotes;
};

constexpr std::array<Chord, 4> kChords { {
    { 45, { 57, 60, 64, 67 } }, // A2 | A3 C4 E4 G4
    { 41, { 57, 60, 64, 65 } }, // F2 | A3 C4 E4 F4
    { 40, { 55, 60, 64, 67 } }, // E2 | G3 C4 E4 G4
    { 43, { 55, 59, 62, 67 } }, // G2 | G3 B3 D4 G4
} };

double noteHz (int midiNote)
{
    return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0);
}

// A soft, nearly band-limited pad voice: a few odd harmonics falling as 1/n^2
// (a rounded triangle) so nothing aliases at 44.1 or 48 kHz.
double padVoice (double phase)
{
    return std::sin (phase) + std::sin (3.0 * phase) / 9.0 + std::sin (5.0 * phase) / 25.0;
}

// A fixed seed keeps the hi-hat identical on every render.
struct NoiseSource
{
    halden::XorShift32 generator { 0x9E3779B9u };
    double next() { return (generator.next() / 4294967295.0) * 2.0 - 1.0; }
};

} // namespace

DemoSignal makeDemoSignal (double sampleRateHz)
{
    DemoSignal demo;
    demo.sampleRateHz = sampleRateHz;

    const double beatSeconds = 60.0 / kTempoBpm;
    const double chordSeconds = beatSeconds * kBeatsPerChord;
    const double musicSeconds = chordSeconds * (double) kChords.size();
    const auto numSamples = (std::size_t) std::lround ((musicSeconds + kReleaseSeconds) * sampleRateHz);
    demo.left.assign (numSamples, 0.0f);
    demo.right.assign (numSamples, 0.0f);

    NoiseSource noise;
    double hatHighPassState = 0.0;
    const double dt = 1.0 / sampleRateHz;

    for (std::size_t n = 0; n < numSamples; ++n)
    {
        const double t = (double) n * dt;
        const auto chordIndex = std::min ((std::size_t) (t / chordSeconds), kChords.size() - 1);
        const Chord& chord = kChords[chordIndex];
        const double inChord = t - (double) chordIndex * chordSeconds;
        const double afterEnd = t - musicSeconds;

        // Pad: 40 ms attack, slow swell down to a sustain, short crossfade at
        // each chord change, and a release after the last chord.
        double padEnv = std::min (1.0, inChord / 0.04) * (0.7 + 0.3 * std::exp (-inChord / 0.8));
        if (chordIndex + 1 < kChords.size())
            padEnv *= std::min (1.0, (chordSeconds - inChord) / 0.03);
        if (afterEnd > 0.0)
            padEnv *= std::exp (-afterEnd / (kReleaseSeconds / 4.0));

        double padL = 0.0, padR = 0.0;
        for (std::size_t v = 0; v < chord.padNotes.size(); ++v)
        {
            const double hz = noteHz (chord.padNotes[v]);
            // Two slightly detuned copies per voice give a slow chorus.
            const double a = padVoice (kTwoPi * hz * 1.002 * t);
            const double b = padVoice (kTwoPi * hz * 0.998 * t + 1.3);
            const double pan = (v % 2 == 0) ? 0.35 : 0.65;
            padL += (a * (1.0 - pan) + b * 0.5) * 0.5;
            padR += (a * pan + b * 0.5) * 0.5;
        }
        const double padGain = 0.07 * padEnv;

        // Bass: sine plus a little second harmonic on beats 1 and 3 of each chord.
        const double beatPos = std::fmod (t, 2.0 * beatSeconds);
        double bass = 0.0;
        if (afterEnd < 0.0)
        {
            const double hz = noteHz (chord.bassNote);
            const double env = std::min (1.0, beatPos / 0.005) * std::exp (-beatPos / 0.35);
            bass = 0.32 * env * (std::sin (kTwoPi * hz * t) + 0.25 * std::sin (kTwoPi * 2.0 * hz * t));
        }

        // Hi-hat: high-passed noise bursts on every eighth, off-beats louder.
        const double eighthSeconds = beatSeconds / 2.0;
        const double inEighth = std::fmod (t, eighthSeconds);
        const bool offBeat = ((int) (t / eighthSeconds)) % 2 == 1;
        const double white = noise.next();
        const double highPassed = white - hatHighPassState;
        hatHighPassState += 0.35 * (white - hatHighPassState);
        double hat = 0.0;
        if (afterEnd < 0.0)
            hat = (offBeat ? 0.12 : 0.07) * std::exp (-inEighth / 0.025) * highPassed;

        demo.left[n] = (float) (padGain * padL + bass + hat * 0.8);
        demo.right[n] = (float) (padGain * padR + bass + hat * 1.0);
    }

    return demo;
}

} // namespace spoolwane::tools
