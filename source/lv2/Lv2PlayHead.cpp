/*
 * Keeps a running copy of the host's transport and hands it to JUCE as a play head. read takes
 * over what a position event carries, advance moves beat and frame on by the samples played, and
 * getPosition reports the result. Nothing is reported or moved until the first position event has
 * come in. The fields have no lock, so all three calls belong on one thread.
 */
#include "Lv2PlayHead.h"

#include "AtomUtil.h"
#include <lv2/time/time.h>

#include <cmath>

namespace spoolwane::lv2
{

Lv2PlayHead::Lv2PlayHead (const LV2_URID_Map& map, double sampleRateHz)
    : sampleRate (sampleRateHz)
{
    const auto u = [&map] (const char* uri) { return map.map (map.handle, uri); };
    // Filled by position: the order must match the members of Urids, or events would be compared
    // with the wrong ids.
    urids = { u (LV2_ATOM__Object), u (LV2_ATOM__Blank), u (LV2_TIME__Position), u (LV2_TIME__beat),
              u (LV2_TIME__barBeat), u (LV2_TIME__beatsPerMinute), u (LV2_TIME__speed), u (LV2_TIME__frame),
              u (LV2_ATOM__Float), u (LV2_ATOM__Double), u (LV2_ATOM__Int), u (LV2_ATOM__Long) };
}

// Hosts may send the same property as different number types, so all four are taken. `out` may
// already hold an infinity or NaN when this returns false, so callers use it only on true.
bool Lv2PlayHead::readNumber (const LV2_Atom* atom, double& out) const noexcept
{
    if (atom == nullptr)
        return false;
    if (atom->type == urids.floatType && atom->size >= sizeof (float))
        out = (double) reinterpret_cast<const LV2_Atom_Float*> (atom)->body;
    else if (atom->type == urids.doubleType && atom->size >= sizeof (double))
        out = reinterpret_cast<const LV2_Atom_Double*> (atom)->body;
    else if (atom->type == urids.intType && atom->size >= sizeof (std::int32_t))
        out = (double) reinterpret_cast<const LV2_Atom_Int*> (atom)->body;
    else if (atom->type == urids.longType && atom->size >= sizeof (std::int64_t))
        out = (double) reinterpret_cast<const LV2_Atom_Long*> (atom)->body;
    else
        return false;
    return std::isfinite (out);
}

void Lv2PlayHead::read (const LV2_Atom& atom) noexcept
{
    if (atom.type != urids.object && atom.type != urids.blank)
        return;
    const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&atom);
    if (object->body.otype != urids.position)
        return;

    // These start as null because lv2_atom_object_get leaves a pointer alone when the event lacks
    // that property; readNumber then returns false and the old value stays.
    const LV2_Atom* beatAtom = nullptr;
    const LV2_Atom* barBeatAtom = nullptr;
    const LV2_Atom* bpmAtom = nullptr;
    const LV2_Atom* speedAtom = nullptr;
    const LV2_Atom* frameAtom = nullptr;
    lv2_atom_object_get (object, urids.beat, &beatAtom, urids.barBeat, &barBeatAtom, urids.beatsPerMinute, &bpmAtom,
                         urids.speed, &speedAtom, urids.frame, &frameAtom, 0);

    double value = 0.0;
    // A tempo of 0 or less is dropped and the last good one kept.
    if (readNumber (bpmAtom, value) && value > 0.0)
        bpm = value;
    if (readNumber (speedAtom, value))
        playing = value != 0.0;
    // time:beat counts from the start of the timeline; hosts that send only
    // the beat within the bar still give a position Vary can step on.
    if (readNumber (beatAtom, value) || readNumber (barBeatAtom, value))
        beat = value;
    if (readNumber (frameAtom, value))
        frame = (juce::int64) value;
    known = true;
}

void Lv2PlayHead::advance (int numSamples) noexcept
{
    if (! known || ! playing || sampleRate <= 0.0)
        return;
    // Samples to seconds to beats: 512 samples at 48000 Hz and 120 bpm move the beat on by about
    // 0.0213.
    beat += (double) numSamples / sampleRate * bpm / 60.0;
    frame += numSamples;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> Lv2PlayHead::getPosition() const
{
    // An empty result tells the caller there is no position, which differs from being stopped at
    // beat 0.
    if (! known)
        return {};
    PositionInfo info;
    info.setBpm (bpm);
    info.setIsPlaying (playing);
    info.setPpqPosition (beat);
    info.setTimeInSamples (frame);
    info.setTimeInSeconds (sampleRate > 0.0 ? (double) frame / sampleRate : 0.0);
    return info;
}

} // namespace spoolwane::lv2
