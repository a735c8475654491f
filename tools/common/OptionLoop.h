#pragma once

// The part of an option parser both tools share: the line split into options
// and files, --help and --version answered, and the options that say how the
// processor should sound taken, so each parser handles only its own options.

#include "CommandLine.h"

#include <string>
#include <vector>

namespace spoolwane::tools
{

// Splits `args` into `line`, answers help and version into `options`, takes
// --set, --preset and --state into it and hands every other option, in
// command-line order, to `takeOwn`, which returns an error or an empty string.
// Returns the first error or an empty string; `answered` is true when the line
// asks for help or the version, and nothing else was read then.
template <typename Options, typename TakeOwn>
std::string readOptions (const std::vector<std::string>& args, const std::vector<std::string>& optionsWithValues,
                         Options& options, CommandLine& line, bool& answered, TakeOwn&& takeOwn)
{
    if (auto error = splitCommandLine (args, optionsWithValues, line); ! error.empty())
        return error;
    answered = answerHelpOrVersion (line, options);
    if (answered)
        return {};
    for (const auto& option : line.options)
    {
        std::string error;
        if (takeSoundOption (option, options.settings, options.presetName, options.statePath, error))
        {
            if (! error.empty())
                return error;
            continue;
        }
        if (auto own = takeOwn (option); ! own.empty())
            return own;
    }
    return {};
}

} // namespace spoolwane::tools
