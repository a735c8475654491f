#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

namespace spoolwane::lv2
{

// The host's transport as LV2 hosts report it: a time:Position object when
// something changes (start, stop, a jump, a new tempo), nothing in between.
// Between reports the position runs on by the samples played at the last
// tempo, so Vary's steps stay on the host's beat. Audio thread only.
class Lv2PlayHead : public juce::AudioPlayHead
{
public:
    Lv2PlayHead (const LV2_URID_Map& map, double sampleRateHz);

    // One event from the control port; anything but a position is ignored.
    void read (const LV2_Atom& atom) noexcept;
    // After a block of `numSamples` has been processed.
    void advance (int numSamples) noexcept;

    juce::Optional<PositionInfo> getPosition() const override;

private:
    struct Urids
    {
        LV2_URID object, blank, position, beat, barBeat, beatsPerMinute, speed, frame, floatType, doubleType, intType, longType;
    };

    bool readNumber (const LV2_Atom* atom, double& out) const noexcept;

    Urids urids;
    double sampleRate;
    bool known = false;
    bool playing = false;
    double beat = 0.0;
    double bpm = 120.0;
    juce::int64 frame = 0;
};

} // namespace spoolwane::lv2
