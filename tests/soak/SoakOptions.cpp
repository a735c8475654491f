/*
 * Layers the settings: the caller's default, then the environment, then the command line, where a
 * later option wins over an earlier one. Problems are reported through the error text, so callers
 * check that before they use the values. A bad environment value ends the parse even when
 * --seconds is given.
 */
#include "SoakOptions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// The whole text must be a number: "5s" fails on its tail, and null, empty text and -1 fail too.
// The negated comparison also turns away NaN. On failure `out` keeps its value.
bool parsePositive (const char* text, double& out)
{
    if (text == nullptr || *text == 0)
        return false;
    char* end = nullptr;
    const double value = std::strtod (text, &end);
    if (end == text || *end != 0 || ! (value > 0.0))
        return false;
    out = value;
    return true;
}
} // namespace

SoakOptions parseSoakOptions (int argc, char** argv, double defaultSeconds)
{
    SoakOptions options;
    options.seconds = defaultSeconds;
    if (const char* fromEnvironment = std::getenv ("SPOOLWANE_SOAK_SECONDS"); fromEnvironment != nullptr && *fromEnvironment != 0)
        if (! parsePositive (fromEnvironment, options.seconds))
            options.error = std::string ("SPOOLWANE_SOAK_SECONDS is not a positive number of seconds: ") + fromEnvironment;

    for (int i = 1; i < argc && options.error.empty(); ++i)
    {
        const std::string name = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        double number = 0.0;
        if (name != "--seconds" && name != "--instances" && name != "--threads")
        {
            options.error = "unknown option " + name + " (known: --seconds N, --instances N, --threads N)";
            break;
        }
        if (! parsePositive (value, number))
        {
            options.error = name + " needs a positive number";
            break;
        }
        ++i;
        if (name == "--seconds")
            options.seconds = number;
        else if (name == "--instances")
            options.instances = (int) number;
        else
            options.threads = (int) number;
        // The cast drops the fraction, so 2.5 becomes 2 and no longer matches.
        if ((name != "--seconds") && (double) (int) number != number)
            options.error = name + " needs a whole number";
    }

    if (options.threads > options.instances)
        options.error = "more audio threads than instances";
    // A quarter of the run, at most a minute: long enough for the editors'
    // caches to fill, short enough to leave most of a bounded run measured.
    options.warmUpSeconds = std::min (60.0, options.seconds / 4.0);
    // A 90 s run warms up for 22.5 s; from 240 s on, it is 60 s.
    return options;
}
