/*
 * Sorts command-line words into options, file names and help or version requests, then interprets
 * the options that choose a sound. Splitting knows only which options take a value;
 * takeSoundOption gives those values meaning, one option at a time. Problems travel as message
 * text, and an empty string means success.
 */
#include "CommandLine.h"

#include <algorithm>

namespace spoolwane::tools
{

std::string splitCommandLine (const std::vector<std::string>& args, const std::vector<std::string>& optionsWithValues,
                              CommandLine& result)
{
    result = {};
    // A separate first pass lets a help or version request win over mistakes elsewhere; files and
    // options then stay empty.
    for (const auto& arg : args)
    {
        if (arg == "--")
            break;
        result.helpAsked = result.helpAsked || arg == "--help" || arg == "-h";
        result.versionAsked = result.versionAsked || arg == "--version";
    }
    if (result.helpAsked || result.versionAsked)
        return {};

    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-")
        {
            // An empty word (a script's unset variable) names no file.
            if (arg.empty())
                return "empty file name";
            result.files.push_back (arg);
            continue;
        }
        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }

        CommandLineOption option { arg, {} };
        bool inlineValue = false;
        // Only the first '=' splits, so --set=gain=0.5 gives the name --set and the value
        // gain=0.5.
        if (const auto eq = arg.find ('='); arg.rfind ("--", 0) == 0 && eq != std::string::npos)
        {
            option = { arg.substr (0, eq), arg.substr (eq + 1) };
            inlineValue = true;
        }

        const bool takesValue = std::find (optionsWithValues.begin(), optionsWithValues.end(), option.name)
                                != optionsWithValues.end();
        if (! takesValue && inlineValue)
            return option.name + " takes no value";
        if (takesValue && ! inlineValue)
        {
            if (i + 1 >= args.size())
                return option.name + " needs a value";
            // Takes the next word even if it starts with '-', and steps past it so it isn't read
            // again.
            option.value = args[++i];
        }
        result.options.push_back (option);
    }
    return {};
}

// An empty target means "not given yet", so an empty value has to be refused. An error already
// present also makes this return false.
bool setOnce (std::string& target, const std::string& value, const std::string& option, std::string& error)
{
    if (! target.empty())
        error = option + " given more than once";
    else if (value.empty())
        error = option + " needs a non-empty value";
    else
        target = value;
    return error.empty();
}

// True means the option was recognised, even if its value was bad, so the caller must check error
// too.
bool takeSoundOption (const CommandLineOption& option, std::vector<ParameterSetting>& settings, std::string& presetName,
                      std::string& statePath, std::string& error)
{
    if (option.name == "--set")
    {
        ParameterSetting setting;
        if (parseSettingText (option.value, setting))
            settings.push_back (setting);
        else
            error = "--set expects ID=VALUE, got '" + option.value + "'";
        return true;
    }
    if (option.name != "--preset" && option.name != "--state")
        return false;
    setOnce (option.name == "--preset" ? presetName : statePath, option.value, option.name, error);
    return true;
}

} // namespace spoolwane::tools
