/*
 * Parses the command line in three stages, and the first error ends the run of them. Each option
 * is offered in turn to the three take functions, which store its value and check it on its own.
 * checkTogether then judges combinations, which has to wait until every option is read because
 * their order on the line is free. Last, assignFiles gives the plain arguments their roles, unless
 * a preset list or a batch has already settled them.
 */
#include "RenderOptions.h"

#include "OptionLoop.h"

#include <cstddef>
#include <cstdlib>
#include <optional>

namespace spoolwane::render
{

namespace
{

bool parseWholeNumber (const std::string& text, int lowest, int highest, int& result)
{
    // Nine digits reach at most 999999999, which fits even a 32-bit long, so the sum below cannot
    // overflow. Leading zeros count towards the length.
    if (text.empty() || text.size() > 9)
        return false;
    long value = 0;
    for (char c : text)
    {
        // Signs, spaces and decimal points are refused too, so "+4" and "4.0" both fail. The
        // result is written only on success.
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
    // Six characters leave room for one leading zero: "065536" passes, "0000512" does not.
    return text.size() <= 6 && parseWholeNumber (text, 1, kMaxBlockSize, result);
}

// Once-only options without a value of their own to test.
struct Given
{
    // The block size and the tail start at usable values, 512 and 0, so the value alone cannot
    // show whether the option was already given.
    bool block = false;
    bool tail = false;
};

const std::vector<std::string> kOptionsWithValues { "--set",     "--at",      "--block", "--tail", "--preset",
                                                   "--state",   "--save-state", "--bits", "--quality", "--out-dir",
                                                   "--format",  "--jobs",    "--seed",  "--save-preset", "--category" };

// The written file's samples and format. Nothing when `option` is not one
// of these, else an error or an empty string.
std::optional<std::string> takeOutputOption (const tools::CommandLineOption& option, RenderOptions& options, Given& given)
{
    [[maybe_unused]] const auto& [name, value] = option;
    std::string error;
    if (name == "--float")
        options.floatOutput = true;
    else if (name == "--no-dither")
        options.noDither = true;
    else if (name == "--strip-metadata")
        options.stripMetadata = true;
    else if (name == "--bits")
    {
        if (value != "16" && value != "24" && value != "32" && value != "float")
            return "--bits '" + value + "' is not one of 16, 24, 32 or float";
        if (! tools::setOnce (options.bits, value, name, error))
            return error;
    }
    else if (name == "--quality")
    {
        // The default is -1, so a value from 0 up means an earlier --quality was stored.
        if (options.quality >= 0.0)
            return "--quality given more than once";
        // The seconds parser is borrowed for its number format, so its unit suffix has to be
        // refused here: "6s" is no quality. The range test comes last because it reads the value
        // the parser has just stored.
        if (! tools::parseSecondsText (value, options.quality) || value.back() == 's' || options.quality > kMaxQuality)
            return "--quality '" + value + "' is not a number from 0 to 10";
    }
    else if (name == "--format")
    {
        // The dot is optional: "flac" and ".flac" both become ".flac", the spelling the format
        // table uses. Whether the extension is known is left to chooseOutputFormat.
        auto extension = value.empty() || value[0] == '.' ? value : "." + value;
        if (! tools::setOnce (options.formatExtension, extension, name, error))
            return error;
    }
    else
        return std::nullopt;
    return std::string();
}

// Many inputs at once. Nothing when `option` is not one of these, else an
// error or an empty string.
std::optional<std::string> takeBatchOption (const tools::CommandLineOption& option, RenderOptions& options, Given& given)
{
    [[maybe_unused]] const auto& [name, value] = option;
    std::string error;
    if (name == "--out-dir")
    {
        if (! tools::setOnce (options.outDir, value, name, error))
            return error;
    }
    else if (name == "--jobs")
    {
        // Zero is refused because a stored 0 means that --jobs was not given.
        if (! parseWholeNumber (value, 1, kMaxJobs, options.jobs))
            return "--jobs '" + value + "' is not a whole number from 1 to " + std::to_string (kMaxJobs);
    }
    else if (name == "--seed")
    {
        // The number and per-file are two forms of one option, so either one blocks a second
        // --seed.
        if (options.seedGiven || options.seedPerFile)
            return "--seed given more than once";
        int seed = 0;
        if (value == "per-file")
            options.seedPerFile = true;
        else if (parseWholeNumber (value, 0, 999999999, seed))
        {
            // A flag of its own is needed because 0 is a valid seed and also the field's default.
            options.seedGiven = true;
            options.seed = (std::uint32_t) seed;
        }
        else
            return "--seed '" + value + "' is not a whole number from 0 to 999999999 or per-file";
    }
    else if (name == "--skip-existing")
        options.skipExisting = true;
    else if (name == "--quiet")
        options.quiet = true;
    else
        return std::nullopt;
    return std::string();
}

// What one run does: the demo, automation, blocks, the tail, saved sounds.
// Nothing when `option` is not one of these, else an error or an empty string.
std::optional<std::string> takeRunOption (const tools::CommandLineOption& option, RenderOptions& options, Given& given)
{
    [[maybe_unused]] const auto& [name, value] = option;
    std::string error;
    if (name == "--demo")
        options.demo = true;
    else if (name == "--keep-latency")
        options.keepLatency = true;
    else if (name == "--allow-truncated")
        options.allowTruncated = true;
    else if (name == "--list-presets")
        options.listPresets = true;
    else if (name == "--at")
    {
        TimedSetting timed;
        // Split at the first equals sign, leaving the second one to the setting: "2.5=ID=0.7"
        // gives the time "2.5" and the setting "ID=0.7".
        const auto eq = value.find ('=');
        if (eq == std::string::npos || ! tools::parseSettingText (value.substr (eq + 1), timed.setting))
            return "--at expects TIME=ID=VALUE (TIME in seconds), got '" + value + "'";
        timed.timeText = value.substr (0, eq);
        if (! tools::parseSecondsText (timed.timeText, timed.seconds))
            return "--at time '" + timed.timeText + "' is not a number of seconds such as 2.5 or 2.5s";
        // Kept in command-line order, not sorted by time.
        options.automation.push_back (timed);
    }
    else if (name == "--block")
    {
        if (given.block)
            return "--block given more than once";
        if (! parseBlockSize (value, options.blockSize))
            return "bad block size '" + value + "' (expected a whole number from 1 to " + std::to_string (kMaxBlockSize)
                   + ")";
        given.block = true;
    }
    else if (name == "--tail")
    {
        if (given.tail)
            return "--tail given more than once";
        // The parsed value lands in the options before its upper limit is tested. That does no
        // harm, because an error discards the whole set of options.
        if (! tools::parseSecondsText (value, options.tailSeconds) || options.tailSeconds > kMaxTailSeconds)
            return "--tail '" + value + "' is not a number of seconds from 0 to " + std::to_string ((int) kMaxTailSeconds)
                   + " such as 2 or 2.5s";
        given.tail = true;
    }
    else if (name == "--save-preset" || name == "--category")
    {
        if (! tools::setOnce (name == "--category" ? options.presetCategory : options.savePresetName, value, name, error))
            return error;
    }
    else if (name == "--save-state")
    {
        if (! tools::setOnce (options.saveStatePath, value, name, error))
            return error;
    }
    else
        return std::nullopt;
    return std::string();
}

// What the options mean together, once all are read; a batch or a preset
// list takes its files here, and `finished` says so.
std::string checkTogether (RenderOptions& options, const tools::CommandLine& line, bool& finished)
{
    const auto& files = line.files;
    // True from the start, so that the preset list and the batch can simply return. The single
    // render at the end sets it to false; after an error the caller does not look at it.
    finished = true;
    if (options.floatOutput && ! options.bits.empty() && options.bits != "float")
        return "--float and --bits " + options.bits + " ask for different samples";
    // Folds --float into the bits field, so the format choice has one place to look. "--float
    // --bits float" is accepted as saying the same thing twice.
    if (options.floatOutput)
        options.bits = "float";

    if (! options.presetCategory.empty() && options.savePresetName.empty())
        return "--category names where --save-preset puts a preset; it needs --save-preset";

    // Comes before the checks on files and batches, so a preset list is judged by its own rules
    // alone.
    if (options.listPresets)
    {
        if (! files.empty())
            return "--list-presets takes no files";
        // Anything else on the line would be silently ignored.
        for (const auto& option : line.options)
            if (option.name != "--list-presets")
                return "--list-presets takes no other options (got " + option.name + ")";
        return {};
    }

    // Options that shape the written audio mean nothing without a render.
    if (files.empty() && ! options.demo)
        for (const auto& option : line.options)
            for (const char* audioOnly : { "--float", "--bits", "--no-dither", "--quality", "--strip-metadata", "--block",
                                           "--keep-latency", "--allow-truncated", "--tail" })
                if (option.name == audioOnly && ! (options.saveStatePath.empty() && options.savePresetName.empty()))
                    return option.name + " needs an input to render";

    // --quiet is left out, so it is accepted for a single render as well.
    const bool batchOnly = options.jobs > 0 || options.skipExisting || options.seedPerFile;
    if (options.isBatch())
    {
        if (options.demo)
            return "--demo renders one file; --out-dir is for many";
        if (files.empty())
            return "--out-dir needs at least one input file or folder";
        if (! options.saveStatePath.empty() || ! options.savePresetName.empty())
            return "--save-state and --save-preset save one sound, not a batch; run them without --out-dir";
        // assignFiles is skipped for a batch, so these names are taken as they stand, as inputs
        // only, and no single output path is set here.
        options.batchInputs = files;
        return {};
    }
    // Names one offending option even if several were given: --jobs first, then --skip-existing,
    // then --seed per-file.
    if (batchOnly)
        return std::string (options.jobs > 0 ? "--jobs" : options.skipExisting ? "--skip-existing" : "--seed per-file")
               + " needs --out-dir (a batch)";

    // Only a single job gets this far: one render, the demo, or a sound to save. Its files still
    // need roles.
    finished = false;
    return {};
}

// INPUT OUTPUT, the demo's OUTPUT, or none when only a sound is saved.
std::string assignFiles (RenderOptions& options, const std::vector<std::string>& files)
{
    if (options.demo)
    {
        if (files.size() > 1)
            return "--demo takes only an output file, got " + std::to_string (files.size()) + " files";
        if (files.empty())
            return "missing output file for --demo";
        options.outputPath = files[0];
        return {};
    }

    switch (files.size())
    {
        // Success leaves outputPath empty, so rendersAudio() is false and checkJob goes straight
        // to the state file.
        case 0:
            // Saving a state or preset on its own (from --preset/--set) needs no audio.
            if (! options.saveStatePath.empty() || ! options.savePresetName.empty())
                return {};
            return "missing input and output files";
        case 1:
            return "missing output file after '" + files[0] + "'";
        case 2:
            options.inputPath = files[0];
            options.outputPath = files[1];
            // A pipe has no extension to take the format from, while a named file has one that
            // --format could contradict. So exactly one of the two must supply it.
            if (options.outputPath == "-" && options.formatExtension.empty())
                return "writing to standard output needs --format (e.g. --format wav)";
            if (options.outputPath != "-" && ! options.formatExtension.empty())
                return "--format is for standard output and batches; OUTPUT's extension names its format";
            return {};
        default:
            return "too many files: expected INPUT OUTPUT, got " + std::to_string (files.size())
                   + " (for many inputs, add --out-dir DIR)";
    }
}

} // namespace

ParseResult parseRenderOptions (const std::vector<std::string>& args)
{
    RenderOptions options;
    Given given;
    // Leaves the options unset, so a caller cannot pick up half-parsed values along with an error.
    const auto fail = [] (std::string message) { return ParseResult { std::nullopt, std::move (message) }; };

    const auto takeOwn = [&options, &given] (const tools::CommandLineOption& option) {
        // The first function that returns a value has claimed the option, and an empty string in
        // it means success; nullopt passes the option on. All three need the same signature to sit
        // in this list, which is why each takes given, whether it uses it or not.
        for (auto* take : { takeOutputOption, takeBatchOption, takeRunOption })
            if (auto taken = take (option, options, given))
                return *taken;
        return "unknown option '" + option.name + "'";
    };
    tools::CommandLine line;
    bool answered = false;
    if (auto error = tools::readOptions (args, kOptionsWithValues, options, line, answered, takeOwn); ! error.empty())
        return fail (error);
    // Returns before the combination and file checks, so an answered command line succeeds without
    // naming any files.
    if (answered)
        return { options, {} };

    bool finished = false;
    if (auto error = checkTogether (options, line, finished); ! error.empty())
        return fail (error);
    if (! finished)
        if (auto error = assignFiles (options, line.files); ! error.empty())
            return fail (error);
    return { options, {} };
}

ParseResult parseRenderOptions (int argc, const char* const* argv)
{
    std::vector<std::string> args;
    // Starts after the program name. A null entry becomes an empty argument, because building a
    // std::string from a null pointer is undefined.
    for (int i = 1; i < argc; ++i)
        args.emplace_back (argv[i] != nullptr ? argv[i] : "");
    return parseRenderOptions (args);
}

} // namespace spoolwane::render
