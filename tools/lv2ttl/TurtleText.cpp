/*
 * Turns numbers, strings and file names into text that can be placed directly in a Turtle
 * document, each function working alone without shared state.
 */
#include "TurtleText.h"

#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace spoolwane::lv2ttl
{

std::string turtleNumber (double value)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    // The bound keeps the cast to long long in range; 15 becomes "15.0".
    if (value == std::floor (value) && std::abs (value) < 1.0e9)
    {
        out << (long long) value << ".0";
        return out.str();
    }
    // Parameter values are floats: their shortest round-trip text.
    char text[32];
    // Nine significant digits identify any float, so the last pass suffices; 0.1f already stops at
    // six with "0.1".
    for (int digits = 6; digits <= 9; ++digits)
    {
        std::snprintf (text, sizeof text, "%.*g", digits, value);
        if ((float) std::strtod (text, nullptr) == (float) value)
            break;
    }
    out << text;
    const auto s = out.str();
    // A value just off 2 can print as "2", which Turtle would read as an integer.
    return s.find_first_of (".eE") == std::string::npos ? s + ".0" : s;
}

std::string turtleString (const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string relativeIri (const std::string& fileName)
{
    std::string iri;
    for (const unsigned char c : fileName)
    {
        if (std::isalnum (c) || c == '.' || c == '-' || c == '_' || c == '~')
        {
            iri += (char) c;
        }
        else
        {
            // Room for "%20" and its terminating null.
            char escaped[4];
            std::snprintf (escaped, sizeof escaped, "%%%02X", c);
            iri += escaped;
        }
    }
    return iri;
}

} // namespace spoolwane::lv2ttl
