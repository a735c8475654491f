#pragma once

// Texts the command-line tools share: a parameter setting as ID=VALUE and a
// time in seconds. Pure functions, no JUCE, so option parsers built on them
// stay testable and fuzzable on their own.

#include <string>

namespace spoolwane::tools
{

struct ParameterSetting
{
    std::string id;
    std::string value; // plain units, or a choice name / on-off word
};

// "wow=40": a non-empty ID, '=', a non-empty value (which may itself hold '=').
bool parseSettingText (const std::string& text, ParameterSetting& result);

// "2.5", "2.5s" or "90s": a non-negative number in plain decimal notation, so
// a typo is an error rather than a surprising time.
bool parseSecondsText (std::string text, double& result);

} // namespace spoolwane::tools
