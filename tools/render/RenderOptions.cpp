#include "RenderOptions.h"

#include "CommandLine.h"

#include <cstddef>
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
        if (! options.saveStatePath.empty() || ! options.savePresetName.empty())
            return fail ("--save-state and --save-preset save one sound, not a batch; run them without --out-dir");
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

} // namespace spoolwane::render
