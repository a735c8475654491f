#include "RenderOptions.h"

#include "CommandLine.h"
#include "spoolwane/ParameterTable.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace spoolwane::render
{

namespace
{

bool parseWholeNumber (const std::string& text, int lowest, int highest, int& result)
{
    if (text.empty() || text.size() > 9)
        return false;
    long value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < lowest || value > highest)
        return false;
    result = static_cast<int> (value);
    return true;
}

bool parseBlockSize (const std::string& text, int& result)
{
    return text.size() <= 6 && parseWholeNumber (text, 1, kMaxBlockSize, result);
}

} // namespace

ParseResult parseRenderOptions (const std::vector<std::string>& args)
{
    RenderOptions options;
    bool blockGiven = false;
    bool tailGiven = false;

    const auto fail = [] (std::string message) { return ParseResult { std::nullopt, std::move (message) }; };

    tools::CommandLine line;
    if (auto error = tools::splitCommandLine (args, { "--set", "--at", "--block", "--tail", "--preset", "--state", "--save-state", "--bits", "--quality",
                                              "--out-dir", "--format", "--jobs", "--seed", "--save-preset",
                                              "--category" }, line);
        ! error.empty())
        return fail (error);
    if (tools::answerHelpOrVersion (line, options))
        return { options, {} };
    const auto& files = line.files;

    for (const auto& option : line.options)
    {
        const auto& [name, value] = option;
        std::string error;
        if (tools::takeSoundOption (option, options.settings, options.presetName, options.statePath, error))
        {
            if (! error.empty())
                return fail (error);
            continue;
        }
        if (name == "--demo")
            options.demo = true;
        else if (name == "--float")
            options.floatOutput = true;
        else if (name == "--no-dither")
            options.noDither = true;
        else if (name == "--strip-metadata")
            options.stripMetadata = true;
        else if (name == "--bits")
        {
            if (value != "16" && value != "24" && value != "32" && value != "float")
                return fail ("--bits '" + value + "' is not one of 16, 24, 32 or float");
            if (! tools::setOnce (options.bits, value, name, error))
                return fail (error);
        }
        else if (name == "--quality")
        {
            if (options.quality >= 0.0)
                return fail ("--quality given more than once");
            if (! tools::parseSecondsText (value, options.quality) || value.back() == 's' || options.quality > kMaxQuality)
                return fail ("--quality '" + value + "' is not a number from 0 to 10");
        }
        else if (name == "--out-dir")
        {
            if (! tools::setOnce (options.outDir, value, name, error))
                return fail (error);
        }
        else if (name == "--format")
        {
            auto extension = value.empty() || value[0] == '.' ? value : "." + value;
            if (! tools::setOnce (options.formatExtension, extension, name, error))
                return fail (error);
        }
        else if (name == "--jobs")
        {
            if (! parseWholeNumber (value, 1, kMaxJobs, options.jobs))
                return fail ("--jobs '" + value + "' is not a whole number from 1 to " + std::to_string (kMaxJobs));
        }
        else if (name == "--seed")
        {
            if (options.seedGiven || options.seedPerFile)
                return fail ("--seed given more than once");
            int seed = 0;
            if (value == "per-file")
                options.seedPerFile = true;
            else if (parseWholeNumber (value, 0, 999999999, seed))
            {
                options.seedGiven = true;
                options.seed = (std::uint32_t) seed;
            }
            else
                return fail ("--seed '" + value + "' is not a whole number from 0 to 999999999 or per-file");
        }
        else if (name == "--skip-existing")
            options.skipExisting = true;
        else if (name == "--quiet")
            options.quiet = true;
        else if (name == "--keep-latency")
            options.keepLatency = true;
        else if (name == "--allow-truncated")
            options.allowTruncated = true;
        else if (name == "--list-presets")
            options.listPresets = true;
        else if (name == "--at")
        {
            TimedSetting timed;
            const auto eq = value.find ('=');
            if (eq == std::string::npos || ! tools::parseSettingText (value.substr (eq + 1), timed.setting))
                return fail ("--at expects TIME=ID=VALUE (TIME in seconds), got '" + value + "'");
            timed.timeText = value.substr (0, eq);
            if (! tools::parseSecondsText (timed.timeText, timed.seconds))
                return fail ("--at time '" + timed.timeText + "' is not a number of seconds such as 2.5 or 2.5s");
            options.automation.push_back (timed);
        }
        else if (name == "--block")
        {
            if (blockGiven)
                return fail ("--block given more than once");
            if (! parseBlockSize (value, options.blockSize))
                return fail ("bad block size '" + value + "' (expected a whole number from 1 to "
                             + std::to_string (kMaxBlockSize) + ")");
            blockGiven = true;
        }
        else if (name == "--tail")
        {
            if (tailGiven)
                return fail ("--tail given more than once");
            if (! tools::parseSecondsText (value, options.tailSeconds) || options.tailSeconds > kMaxTailSeconds)
                return fail ("--tail '" + value + "' is not a number of seconds from 0 to "
                             + std::to_string ((int) kMaxTailSeconds) + " such as 2 or 2.5s");
            tailGiven = true;
        }
        else if (name == "--save-preset" || name == "--category")
        {
            if (! tools::setOnce (name == "--category" ? options.presetCategory : options.savePresetName, value, name, error))
                return fail (error);
        }
        else if (name == "--save-state")
        {
            if (! tools::setOnce (options.saveStatePath, value, name, error))
                return fail (error);
        }
        else
            return fail ("unknown option '" + name + "'");
    }

    if (options.floatOutput && ! options.bits.empty() && options.bits != "float")
        return fail ("--float and --bits " + options.bits + " ask for different samples");
    if (options.floatOutput)
        options.bits = "float";

    if (! options.presetCategory.empty() && options.savePresetName.empty())
        return fail ("--category names where --save-preset puts a preset; it needs --save-preset");

    if (options.listPresets)
    {
        if (! files.empty())
            return fail ("--list-presets takes no files");
        // Anything else on the line would be silently ignored.
        for (const auto& option : line.options)
            if (option.name != "--list-presets")
                return fail ("--list-presets takes no other options (got " + option.name + ")");
        return { options, {} };
    }

    // Options that shape the written audio mean nothing without a render.
    if (files.empty() && ! options.demo)
        for (const auto& option : line.options)
            for (const char* audioOnly : { "--float", "--bits", "--no-dither", "--quality", "--strip-metadata", "--block",
                                           "--keep-latency", "--allow-truncated", "--tail" })
                if (option.name == audioOnly && ! (options.saveStatePath.empty() && options.savePresetName.empty()))
                    return fail (option.name + " needs an input to render");

    const bool batchOnly = options.jobs > 0 || options.skipExisting || options.seedPerFile;
    if (options.isBatch())
    {
        if (options.demo)
            return fail ("--demo renders one file; --out-dir is for many");
        if (files.empty())
            return fail ("--out-dir needs at least one input file or folder");
        options.batchInputs = files;
        return { options, {} };
    }
    if (batchOnly)
        return fail (std::string (options.jobs > 0 ? "--jobs" : options.skipExisting ? "--skip-existing" : "--seed per-file")
                     + " needs --out-dir (a batch)");

    if (options.demo)
    {
        if (files.size() > 1)
            return fail ("--demo takes only an output file, got " + std::to_string (files.size()) + " files");
        if (files.empty())
            return fail ("missing output file for --demo");
        options.outputPath = files[0];
        return { options, {} };
    }

    switch (files.size())
    {
        case 0:
            // Saving a state or preset on its own (from --preset/--set) needs no audio.
            if (! options.saveStatePath.empty() || ! options.savePresetName.empty())
                return ParseResult { options, {} };
            return fail ("missing input and output files");
        case 1:
            return fail ("missing output file after '" + files[0] + "'");
        case 2:
            options.inputPath = files[0];
            options.outputPath = files[1];
            if (options.outputPath == "-" && options.formatExtension.empty())
                return fail ("writing to standard output needs --format (e.g. --format wav)");
            if (options.outputPath != "-" && ! options.formatExtension.empty())
                return fail ("--format is for standard output and batches; OUTPUT's extension names its format");
            return { options, {} };
        default:
            return fail ("too many files: expected INPUT OUTPUT, got " + std::to_string (files.size())
                         + " (for many inputs, add --out-dir DIR)");
    }
}

ParseResult parseRenderOptions (int argc, const char* const* argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back (argv[i] != nullptr ? argv[i] : "");
    return parseRenderOptions (args);
}

namespace
{
std::string formatNumber (float value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%g", (double) value);
    return text;
}

// One line per idea is too long for a terminal; this wraps at word breaks.
std::string wrapped (const std::string& text, std::size_t columns)
{
    std::string out;
    std::size_t lineStart = 0;
    std::size_t lastBreak = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        out += text[i];
        if (text[i] == ' ')
            lastBreak = out.size() - 1;
        if (out.size() - lineStart > columns && lastBreak != std::string::npos && lastBreak > lineStart)
        {
            out[lastBreak] = '\n';
            lineStart = lastBreak + 1;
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
    std::string text = "Parameters:";
    std::vector<bool> listed (spoolwane::kNumParameters, false);
    bool first = true;
    for (const auto kind : { ParameterKind::continuous, ParameterKind::choice, ParameterKind::toggle })
    {
        for (std::size_t i = 0; i < spoolwane::kNumParameters; ++i)
        {
            const auto& spec = spoolwane::kParameterTable[i];
            if (listed[i] || spec.kind != kind)
                continue;

            text += first ? " " : ", ";
            first = false;
            for (std::size_t j = i; j < spoolwane::kNumParameters; ++j)
            {
                const auto& other = spoolwane::kParameterTable[j];
                if (listed[j] || other.kind != kind || other.min != spec.min || other.max != spec.max
                    || std::string (other.unit) != spec.unit)
                    continue;
                text += j == i ? "" : ", ";
                text += other.id;
                listed[j] = true;
            }
            if (kind != ParameterKind::toggle)
                text += " (" + formatNumber (spec.min) + " to " + formatNumber (spec.max)
                        + (*spec.unit != '\0' ? std::string (" ") + spec.unit : std::string()) + ")";
        }
    }
    return wrapped (text + ".", 80) + "\n";
}
} // namespace

std::string renderUsage()
{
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
