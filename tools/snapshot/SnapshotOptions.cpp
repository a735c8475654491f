/*
 * Turns the argument list into either a filled SnapshotOptions or a one-line error. The argc/argv
 * overload builds a vector and forwards it to the vector overload, where tools::readOptions works
 * through the arguments with takeOwn as the callback for this tool's own options. Each value is
 * checked on its own in that callback, while rules that relate options to each other wait until
 * the whole line is read, so --stop-at may come before --seconds.
 */
#include "SnapshotOptions.h"

#include "OptionLoop.h"

#include <algorithm>
#include <cctype>

namespace spoolwane::snapshot
{

namespace
{

bool endsWithPng (const std::string& path)
{
    // Five characters is the shortest name with something before the extension: "a.png" passes,
    // ".png" does not.
    if (path.size() < 5)
        return false;
    std::string tail = path.substr (path.size() - 4);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold in a non-ASCII path.
    std::transform (tail.begin(), tail.end(), tail.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
    return tail == ".png";
}

std::string secondsText (double seconds)
{
    // std::to_string writes six decimals, so 3.5 starts as "3.500000" and ends as "3.5 s". 10
    // becomes "10." and then "10 s"; the trim stops at the point, so zeros before it survive.
    auto text = std::to_string (seconds);
    text.erase (text.find_last_not_of ('0') + 1);
    if (! text.empty() && text.back() == '.')
        text.pop_back();
    return text + " s";
}

} // namespace

ParseResult parseSnapshotOptions (const std::vector<std::string>& args)
{
    SnapshotOptions options;
    // Scale and seconds have defaults, so their values can't show whether the user gave them.
    // stopAt needs no flag, being optional.
    bool scaleGiven = false, secondsGiven = false;

    const auto fail = [] (std::string message) { return ParseResult { std::nullopt, std::move (message) }; };

    // Returns an empty string to accept an option, or the error line. It has no branch for --set,
    // --preset or --state, so readOptions must consume those itself.
    const auto takeOwn = [&options, &scaleGiven, &secondsGiven] (const tools::CommandLineOption& option) -> std::string {
        const auto& [name, value] = option;
        double number = 0.0;
        if (name == "--profiles")
            options.profiles = true;
        else if (name == "--scale")
        {
            if (scaleGiven)
                return "--scale given more than once";
            std::string plain = value;
            if (! plain.empty() && (plain.back() == 'x' || plain.back() == 'X'))
                plain.pop_back();
            // parseSecondsText allows a trailing "s", which makes no sense for a scale, so "2s" is
            // refused here while "2x" has already become "2". Both limits are inclusive.
            if (plain.empty() || plain.back() == 's' || ! tools::parseSecondsText (plain, number) || number < kMinScale
                || number > kMaxScale)
                return "bad scale '" + value + "' (expected a number from 0.5 to 4, such as 1 or 2)";
            options.scale = (float) number;
            scaleGiven = true;
        }
        else if (name == "--seconds")
        {
            if (secondsGiven)
                return "--seconds given more than once";
            if (! tools::parseSecondsText (value, number) || number <= 0.0)
                return "--seconds '" + value + "' is not a positive number of seconds such as 4 or 4.5s";
            options.seconds = number;
            secondsGiven = true;
        }
        else if (name == "--stop-at")
        {
            if (options.stopAt)
                return "--stop-at given more than once";
            // Only the form of the number is checked, since --seconds may still follow.
            if (! tools::parseSecondsText (value, number))
                return "--stop-at '" + value + "' is not a number of seconds such as 3 or 3.5s";
            options.stopAt = number;
        }
        else
            return "unknown option '" + name + "'";
        return {};
    };
    tools::CommandLine line;
    bool answered = false;
    if (auto error = tools::readOptions (args, { "--set", "--preset", "--state", "--scale", "--seconds", "--stop-at" }, options,
                                         line, answered, takeOwn);
        ! error.empty())
        return fail (error);
    // Help and version requests leave before the file checks, so they need no output path.
    if (answered)
        return { options, {} };
    const auto& files = line.files;

    if (files.empty())
        return fail ("missing output file (a .png)");
    if (files.size() > 1)
        return fail ("too many files: expected one OUTPUT.png, got " + std::to_string (files.size()));
    if (! endsWithPng (files[0]))
        return fail ("output '" + files[0] + "' must end in .png");
    options.outputPath = files[0];

    // Only --scale combines with --profiles. Testing secondsGiven rejects even "--seconds 4",
    // which equals the default.
    if (options.profiles
        && (secondsGiven || options.stopAt || ! options.settings.empty() || ! options.presetName.empty()
            || ! options.statePath.empty()))
        return fail ("--profiles draws the machine profiles only; it takes no --set, --preset, --state, --seconds or --stop-at");
    // Equality fails too: with the default of 4 seconds, --stop-at 4 is refused and 3.5 passes.
    if (options.stopAt && *options.stopAt >= options.seconds)
        return fail ("--stop-at " + secondsText (*options.stopAt) + " is not before the end of the run (--seconds "
                     + secondsText (options.seconds) + ")");
    return { options, {} };
}

ParseResult parseSnapshotOptions (int argc, const char* const* argv)
{
    std::vector<std::string> args;
    // Starts at 1 to skip the program name. A null entry becomes an empty argument, because
    // building a std::string from null is undefined.
    for (int i = 1; i < argc; ++i)
        args.emplace_back (argv[i] != nullptr ? argv[i] : "");
    return parseSnapshotOptions (args);
}

std::string snapshotUsage()
{
    // The limits and defaults are typed out by hand here, so a change to kDefaultSeconds,
    // kMinScale or kMaxScale must be repeated in this text.
    return R"(Usage: spoolwane-snapshot [options] OUTPUT.png
       spoolwane-snapshot --profiles [--scale N] OUTPUT.png

Draws the Corvale Umberine editor into a PNG, with no window and no display:
builds the processor, plays the built-in demo tune (48 kHz) through it block by
block while the editor's live displays tick 60 times per second of audio, then
paints the editor as it looks at that moment. With --profiles it draws the
frequency response of the eight machine profiles instead.

Options:
  --set ID=VALUE    set a parameter in its own units (repeatable), e.g.
                    --set wow=70 --set profile="VHS Linear"
  --preset NAME     load a factory (or user) preset by name or number
  --state FILE      start from a saved state (applied before --preset and --set)
  --seconds S       seconds of the demo played before the picture (default 4,
                    at most the demo's length, 8.6 s)
  --stop-at S       switch the motor off S seconds into the demo, so the
                    picture shows the tape gliding down ("time" sets how long
                    the glide takes); S must be before --seconds
  --scale N         pixels per natural pixel, 0.5 to 4 (default 1; 2 for a
                    high-density screen); the picture is the editor's natural
                    size times N
  --profiles        draw the machine profiles' frequency responses
  --version         show the version
  -h, --help        show this help

The picture is written to a temporary file and renamed when complete; on any
error nothing is written.
)";
}

} // namespace spoolwane::snapshot
