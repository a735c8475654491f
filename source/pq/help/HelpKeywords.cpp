/*
 * Finds an explanation for a control from the words in its name, as a fallback for controls that
 * bring no text of their own. The table is fixed at compile time and searched from top to bottom,
 * and the first keyword found anywhere in the name decides. Row order is therefore part of the
 * behaviour: moving a row can change the text of names that hold several keywords. Nothing here
 * changes at run time, so lookups share no mutable state.
 */
#include "pq/help/HelpKeywords.h"

namespace pq
{
namespace
{
// Shared by "mix" and both spellings of "dry/wet", with and without spaces, since the search
// compares characters exactly and would not treat the two spellings as one.
constexpr const char* mixText = "Balance between the dry and processed signal";
// Used by the "drive" and "saturation" rows, so either word in a name gives the same explanation.
constexpr const char* saturationText = "Saturation: adds harmonics and warmth";
// A high-pass filter lets the highs through and so cuts the lows, which is why "high-pass" and
// "highpass" share this text with "low cut".
constexpr const char* lowCutText = "Removes the low frequencies";
// The mirror case: "low-pass" and "lowpass" share this text with "high cut". Swapping the two
// constants would explain each filter as its opposite.
constexpr const char* highCutText = "Removes the high frequencies";

// Controls of every product of the family are named from this vocabulary, so
// the table covers synth, sampler and effect words alike.
constexpr std::array<KeywordHelp, numKeywordHelps> keywordHelps { {
    { "pre-delay", "Wait before the reverb starts" },
    { "predelay", "Wait before the reverb starts" },
    { "pitch drift", "Slow random wander of the pitch" },
    { "pitch rand", "Random pitch change for each note" },
    { "key track", "How far the filter follows the played note" },
    { "keytrack", "How far the filter follows the played note" },
    { "random", "Random variation" },
    { "rev size", "Size of the reverb room" },
    { "rev damp", "Darkening of the reverb tail" },
    { "rev width", "Stereo width of the reverb" },
    { "rev mix", "Amount of reverb in the output" },
    { "reverb", "Reverb amount" },
    { "delay time", "Time between the echoes" },
    { "delay mix", "Amount of echo in the output" },
    { "delay feedback", "How long the echoes keep repeating" },
    { "feedback", "Amount fed back into the input" },
    { "lfo depth", "Amount of LFO modulation" },
    { "lfo rate", "Speed of the LFO" },
    { "depth", "Amount of modulation" },
    { "rate", "Speed" },
    { "attack", "Time to reach full level" },
    { "decay", "Time to fall to the sustain level" },
    { "sustain", "Level held while the note is on" },
    { "release", "Fade time after the note ends" },
    { "hold", "Time held at full level" },
    { "cutoff", "Filter cutoff frequency" },
    { "resonance", "Emphasis around the cutoff frequency" },
    { "reso", "Emphasis around the cutoff frequency" },
    { "high-pass", lowCutText },
    { "highpass", lowCutText },
    { "low-pass", highCutText },
    { "lowpass", highCutText },
    { "lp / hp", "Low-pass or high-pass filter" },
    { "low cut", lowCutText },
    { "high cut", highCutText },
    { "filter", "Tone filter" },
    { "drive", saturationText },
    { "saturation", saturationText },
    { "crush", "Bit and sample-rate reduction" },
    { "bits", "Bit depth: fewer bits, rougher sound" },
    { "downsample", "Sample-rate reduction: lower rate, grittier sound" },
    { "dry/wet", mixText },
    { "dry / wet", mixText },
    { "mix", mixText },
    { "master", "Overall level" },
    { "output", "Output level" },
    { "input", "Input level" },
    { "gain", "Level" },
    { "volume", "Volume" },
    { "level", "Level" },
    { "pan", "Position between left and right" },
    { "width", "Stereo width" },
    { "spread", "Stereo spread" },
    { "fine", "Fine tuning" },
    { "octave", "Pitch shift in octaves" },
    { "transpose", "Pitch shift in semitones" },
    { "pitch", "Pitch shift" },
    { "tune", "Tuning" },
    { "glide", "Time to slide from one pitch to the next" },
    { "velocity", "How much playing strength matters" },
    { "voices", "Number of voices" },
    { "density", "How many grains play at once" },
    { "size", "Size" },
    { "spray", "Random scatter of the play position" },
    { "position", "Play position in the sample" },
    { "scan", "Speed of moving through the sample" },
    { "window", "Length of each grain" },
    { "reverse", "Play backwards" },
    { "loop", "Repeat the selected part" },
    { "sync", "Lock the timing to the host tempo" },
    { "division", "Note length of one step" },
    { "div", "Note length of one step" },
    { "duty", "Share of each step that sounds" },
    { "gate", "Length of each note" },
    { "shutter", "Rhythmic cut of the sound" },
    { "tape", "Tape effect" },
    { "vinyl", "Crackle and wear of a record" },
    { "grain", "Grain size" },
    { "chance", "Probability that a step plays" },
    { "intensity", "Strength of the effect" },
    { "slices", "Number of slices" },
    { "smooth", "Smoothing of changes" },
    { "morph", "Blend between shapes" },
    { "freeze", "Hold the current sound" },
    { "mono", "Sum to mono" },
    { "choke", "Cut off the previous sound" },
    { "sensitiv", "How easily it reacts" },
    { "threshold", "Level where it starts to act" },
    { "time", "Time" },
    { "amount", "Amount" },
} };
// A missing row would leave a null pair at the end rather than fail to compile.
static_assert (keywordHelps.back().keyword != nullptr, "the keyword table has a row for every keyword");
} // namespace

// The reference points at a constant with static storage, so callers may keep it for as long as
// the program runs.
const std::array<KeywordHelp, numKeywordHelps>& keywordHelpTable() { return keywordHelps; }

// Walks the rows in order and stops at the first hit. "Delay Mix" meets the "delay mix" row before
// "mix" and gives "Amount of echo in the output"; "Output Gain" meets "output" before "gain" and
// gives "Output level". A new phrase that contains an existing keyword must go above that
// keyword's row, or it will never be reached.
juce::String helpFromKeywords (const juce::String& name)
{
    // Only the name is lowered, so a keyword with a capital letter in the table could never match.
    const auto lower = name.toLowerCase();
    // A match may lie inside a longer word: "sensitiv" finds "Sensitivity" as well as "Sensitive",
    // and "Pitch Random" is caught by "pitch rand" before the plain "random" row is tried.
    for (const auto& row : keywordHelps)
        if (lower.contains (row.keyword))
            return row.text;
    // Reached for an empty name too, since no keyword is empty. The caller then has a name without
    // an explanation.
    return {};
}
} // namespace pq
