/*
 * Builds the complete help text as one string and returns it without printing anything. The text
 * is a fixed block of prose with a single computed paragraph set into it, the parameter list,
 * which is read from the parameter table on every call so that IDs, ranges and units follow the
 * table. That paragraph is assembled as one long line, its numbers shortened on the way, and only
 * then broken to terminal width. No state is kept between calls, so the result depends on the
 * table and the literals alone.
 */
#include "RenderOptions.h"

#include "spoolwane/ParameterTable.h"

#include <cstddef>
#include <cstdio>

// --help, and through help2man the manual page: one text for both.
namespace spoolwane::render
{

namespace
{
// Gives up to six significant digits without trailing zeros, so 0.5 prints as "0.5" and 100 as
// "100"; from a million upwards %g switches to exponent form, as in "1e+06". The longest result
// for a float is far shorter than the 32-byte buffer.
std::string formatNumber (float value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%g", (double) value);
    return text;
}

// One line per idea is too long for a terminal; this wraps at word breaks.
std::string wrapped (const std::string& text, std::size_t columns)
{
    // Each break overwrites a space with a newline, so the result is as long as the input and
    // indexes agree in both. With columns at 6, "aaa bb cc" becomes "aaa bb" and "cc": the space
    // at index 6 makes the line seven long and is itself turned into the break.
    std::string out;
    std::size_t lineStart = 0;
    // npos means the current line has no space to break at yet.
    std::size_t lastBreak = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        out += text[i];
        if (text[i] == ' ')
            lastBreak = out.size() - 1;
        // The test runs after the character is added, so a line of exactly `columns` characters
        // stands. A word longer than that has no break before it and is left whole; the line then
        // ends at the next space.
        if (out.size() - lineStart > columns && lastBreak != std::string::npos && lastBreak > lineStart)
        {
            out[lastBreak] = '\n';
            lineStart = lastBreak + 1;
            // The characters carried over to the new line follow the latest space, so they hold
            // none themselves. Keeping the old index would point before the new line's start.
            lastBreak = std::string::npos;
        }
    }
    return out;
}

// The parameters and their ranges as the table gives them: IDs that share a
// range are listed together, knobs first, then the choice, then the switch.
std::string describeParameters()
{
    using spoolwane::ParameterKind;
    // With a made-up table of a and c at 0 to 100 %, and b at -24 to 24 dB, all continuous, this
    // gives "Parameters: a, c (0 to 100 %), b (-24 to 24 dB)."
    std::string text = "Parameters:";
    // Marks IDs already printed in an earlier group, so that each appears once.
    std::vector<bool> listed (spoolwane::kNumParameters, false);
    // Declared outside the loop over kinds, because the comma between groups also has to join one
    // kind to the next.
    bool first = true;
    // A kind missing from this list would leave its parameters out of the help without any error.
    for (const auto kind : { ParameterKind::continuous, ParameterKind::choice, ParameterKind::toggle })
    {
        for (std::size_t i = 0; i < spoolwane::kNumParameters; ++i)
        {
            const auto& spec = spoolwane::kParameterTable[i];
            if (listed[i] || spec.kind != kind)
                continue;

            text += first ? " " : ", ";
            first = false;
            // Starting at i is enough: earlier entries of this kind have been listed by now, and i
            // itself matches first and opens the group.
            for (std::size_t j = i; j < spoolwane::kNumParameters; ++j)
            {
                const auto& other = spoolwane::kParameterTable[j];
                // Units are compared as text, since comparing the char pointers would not compare
                // their contents. Ranges must be exactly equal to share a group.
                if (listed[j] || other.kind != kind || other.min != spec.min || other.max != spec.max
                    || std::string (other.unit) != spec.unit)
                    continue;
                text += j == i ? "" : ", ";
                text += other.id;
                listed[j] = true;
            }
            // Switches are listed by ID alone. The unit brings its own leading space, so a
            // parameter without one ends in "(0 to 3)" with no gap.
            if (kind != ParameterKind::toggle)
                text += " (" + formatNumber (spec.min) + " to " + formatNumber (spec.max)
                        + (*spec.unit != '\0' ? std::string (" ") + spec.unit : std::string()) + ")";
        }
    }
    // The full stop goes on before wrapping so that it counts towards the width; the newline comes
    // after, so the prose that follows starts on its own line.
    return wrapped (text + ".", 80) + "\n";
}
} // namespace

// One text, read top to bottom as the user reads it (and as help2man turns it
// into the manual page), so it stays whole rather than split into pieces.
std::string renderUsage()
{
    // Raw literals print exactly as typed, so indenting them to match the code would shift the
    // help, and the text may not contain a closing parenthesis directly followed by a double
    // quote. Defaults and limits here are typed by hand: the demo's 4.6 s and 6.2 s, for instance,
    // repeat kDemoMotorStopSeconds and kDemoMotorStartSeconds in Renderer.cpp and have to change
    // with them.
    return R"(Usage: spoolwane-render [options] INPUT OUTPUT
  or:  spoolwane-render [options] INPUT... --out-dir DIR
  or:  spoolwane-render [options] --demo OUTPUT
  or:  spoolwane-render [options] --save-state FILE
  or:  spoolwane-render [options] --save-preset NAME [--category C]
  or:  spoolwane-render --list-presets

Runs audio files through the Corvale Umberine tape machine, the same
processor the plug-ins load, and writes stereo files at the input's sample
rate. Inputs: any file libsndfile reads (WAV in every codec, W64, RF64,
AIFF/AIFF-C, CAF, FLAC, Ogg Vorbis, Ogg Opus, MP3). The output's format is
the one its extension names: .wav (RF64 past 4 GB), .w64, .rf64, .aif/.aiff,
.caf, .flac, .ogg (Vorbis), .opus, .mp3; 24-bit by default. Integer and coded
output clips at full scale; the renderer warns when it does. The input's
broadcast extension (bext), text tags and cue points go to the output as far
as its format holds them. INPUT or OUTPUT "-" is standard input or output.

Sound:
  --set ID=VALUE        set a parameter (repeatable), units optional, IDs in
                        any letter case, e.g. --set wow=40% --set output=-3dB
                        --set time=2s --set profile="VHS Linear"; profile
                        takes an index or a machine name, running on/off/1/0
  --at TIME=ID=VALUE    set a parameter at TIME seconds into the input
                        (repeatable), at the exact sample, as host automation
                        would, e.g. --at 2.5=running=off --at 4s=running=on;
                        TIME is on the input's timeline, which the output
                        shares (with --keep-latency, the latency later)
  --preset NAME         load a factory preset (by name or the number
                        --list-presets shows) or a user preset; names match in
                        any letter case, and a factory preset wins over a user
                        preset of the same name
  --state FILE          start from a saved state (before --preset and --set)
  --seed N              start the tape's random sequence (hiss, drift,
                        dropouts) at N (0 to 999999999); without it every
                        render uses the same fixed start
  --seed per-file       in a batch: a seed from each file's relative path,
                        printed with the file

Output:
  --bits B              samples of an uncompressed output: 16, 24 (default),
                        32 or float; FLAC holds 16 or 24
  --float               the same as --bits float
  --no-dither           round plainly to 16 bits instead of adding TPDF dither
  --quality Q           coded outputs (.ogg, .opus, .mp3): 0 (smallest) to 10
                        (best), default 6; the summary says the rate written
  --format EXT          the format of standard output, or of every output of
                        a batch (e.g. flac); a batch otherwise keeps each
                        input's own
  --strip-metadata      leave the input's bext, text tags and cue points behind
  --block N             host block size in samples (default 512, 1 to 65536)
  --keep-latency        keep the plug-in's latency at the start instead of
                        compensating it
  --tail SECONDS        render SECONDS of silence past the end of the input (for
                        a motor glide or a sound still dying away), then drop
                        the digital silence at the end, never cutting into the
                        input's length
  --allow-truncated     render what a damaged or cut-short input holds (by
                        default such an input is an error)
  --demo                render a built-in demo (48 kHz stereo) instead of a
                        file; its motor stops at 4.6 s and starts at 6.2 s

Batch:
  --out-dir DIR         render every INPUT into DIR; a folder INPUT is walked
                        recursively for audio files and its sub-folders kept
  --jobs N              files rendered at once (default: one per core)
  --skip-existing       leave outputs that already exist
  --quiet               no progress line, no line per file, no summary

States and presets:
  --save-state FILE     write the state after --state, --preset and --set;
                        FILE may be the --state file itself, which is then
                        updated (atomically, like every output)
  --save-preset NAME    save the same sound as a user preset the plug-in lists
  --category C          the saved preset's category (default: User)
  --list-presets        list factory and user presets, then exit; marks user
                        presets that cannot be read and those named like a
                        factory preset
  --version             show the version
  -h, --help            show this help

)" + describeParameters() + R"(Settings apply in this order: --state, then --preset, then each --set; each
--at applies at its time (in command-line order for equal times).
A batch renders each file exactly as a render of its own would. A file that
fails is reported and the others go on; the batch ends with a summary and
exits 1 if any failed. On a terminal it shows one progress line; otherwise a
line per file.
The output is written to a temporary file and renamed when complete and on
the disk; on any error (a full disk included) or interruption nothing is
written and an existing output is left as it was. A replaced output keeps its
permissions (and its owner and group where the user may set them); an output
the user may not write is refused. An output that is a symbolic link replaces
the file it points to; a device, FIFO or socket is never replaced.
)";
}

} // namespace spoolwane::render
