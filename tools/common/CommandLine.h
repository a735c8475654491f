#pragma once

// The grammar both command-line tools share, apart from what each option
// means: "--name value" or "--name=value" for options that take a value,
// "--" ends the options, every other word names a file, and --help / -h /
// --version win over everything else on the line. Pure, no JUCE, no I/O.

#include "SettingText.h"

#include <string>
#include <vector>

namespace spoolwane::tools
{

struct CommandLineOption
{
    std::string name;  // "--set"
    std::string value; // empty for an option that takes none
};

struct CommandLine
{
    bool helpAsked = false;
    bool versionAsked = false;
    std::vector<CommandLineOption> options; // in command-line order
    std::vector<std::string> files;         // in command-line order
};

// Splits `args` (the words after the program name); `optionsWithValues` names
// the options that take a value. Returns an empty string, or a one-line error
// (an empty file name, a value given to an option that takes none, a missing value).
std::string splitCommandLine (const std::vector<std::string>& args, const std::vector<std::string>& optionsWithValues,
                              CommandLine& result);

// Asking for help or the version is never an error, whatever else is on the
// line: true when `line` asks for either, with `options` saying which (help
// wins). Any options record with showHelp and showVersion flags will do.
template <typename Options>
bool answerHelpOrVersion (const CommandLine& line, Options& options)
{
    options.showHelp = line.helpAsked;
    options.showVersion = line.versionAsked && ! line.helpAsked;
    return line.helpAsked || line.versionAsked;
}

// Stores a once-only option; a second occurrence is an error rather than a
// silent override, since a script that says --preset twice is probably wrong.
bool setOnce (std::string& target, const std::string& value, const std::string& option, std::string& error);

// Takes --set, --preset and --state, the options that say how the processor
// should sound, which both tools read alike. Returns false for any other
// option; on true, `error` is empty or says why the option was refused.
bool takeSoundOption (const CommandLineOption& option, std::vector<ParameterSetting>& settings, std::string& presetName,
                      std::string& statePath, std::string& error);

} // namespace spoolwane::tools
