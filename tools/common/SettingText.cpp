/*
 * Parses ID=VALUE settings and times in seconds, writing the result only once the whole text is
 * accepted.
 */
#include "SettingText.h"

#include <cstdlib>

namespace spoolwane::tools
{

bool parseSettingText (const std::string& text, ParameterSetting& result)
{
    // Splits at the first '=', so "a=b=c" gives the ID "a" and the value "b=c".
    const auto eq = text.find ('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
        return false;
    result = { text.substr (0, eq), text.substr (eq + 1) };
    return true;
}

bool parseSecondsText (std::string text, double& result)
{
    if (! text.empty() && text.back() == 's')
        text.pop_back();
    // Tested after the suffix is gone, so "s" alone is refused.
    if (text.empty() || text.size() > 12)
        return false;
    bool seenDigit = false, seenPoint = false;
    for (char c : text)
    {
        if (c == '.' && ! seenPoint)
            seenPoint = true;
        else if (c >= '0' && c <= '9')
            seenDigit = true;
        else
            return false;
    }
    if (! seenDigit)
        return false;
    result = std::strtod (text.c_str(), nullptr);
    return true;
}

} // namespace spoolwane::tools
