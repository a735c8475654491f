/*
 * Turns typed text into a number in the parameter's unit. parseTypedValue trims the text, measures
 * the number at its start, converts exactly that part and then judges what follows as a unit.
 * typedNumber is the stricter entry for controls and keeps only finite results.
 */
#include "pq/text/TypedValue.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace pq
{
namespace
{
std::string_view trimmed (std::string_view text)
{
    // The cast matters: std::isspace is undefined for negative char values, which UTF-8 bytes can
    // be.
    const auto isSpace = [] (char c) { return std::isspace ((unsigned char) c) != 0; };
    while (! text.empty() && isSpace (text.front()))
        text.remove_prefix (1);
    while (! text.empty() && isSpace (text.back()))
        text.remove_suffix (1);
    return text;
}

bool sameLetters (std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower ((unsigned char) a[i]) != std::tolower ((unsigned char) b[i]))
            return false;
    return true;
}

bool isDigit (char c) { return c >= '0' && c <= '9'; }

/** Length of the decimal number at the start of `text` (sign, digits, one
    point, an exponent), or 0. Letters such as "inf", "nan" or "0x" end it, so
    they are never numbers here. */
std::size_t numberLength (std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit (text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && isDigit (text[i]); ++i)
            ++digits;
    // A lone sign or point is no number, but ".5" and "5." are.
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        // Looks ahead with j and moves i only when a digit follows: "2e3" has length 3, but "2e"
        // has length 1 and leaves the "e" to be read as a unit.
        auto j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+'))
            ++j;
        if (j < text.size() && isDigit (text[j]))
        {
            while (j < text.size() && isDigit (text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

/** from_chars reports a huge or tiny number as out of range without a value. */
double outOfRangeValue (std::string_view number)
{
    // Needs a non-empty number, which the caller has checked by its length.
    const auto negative = number.front() == '-';
    const auto e = number.find_first_of ("eE");
    // The exponent's sign tells the two cases apart: "1e-999" becomes 0 and "-1e999" minus
    // infinity.
    const auto tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
    if (tiny)
        return negative ? -0.0 : 0.0;
    const auto infinity = std::numeric_limits<double>::infinity();
    return negative ? -infinity : infinity;
}
} // namespace

TypedValue parseTypedValue (std::string_view text, std::string_view unit)
{
    // A copy, because the minus sign may be replaced. The views taken below point into it, so it
    // must not change after that.
    std::string normalised (trimmed (text));
    static constexpr std::string_view unicodeMinus = "\xe2\x88\x92";
    if (normalised.compare (0, unicodeMinus.size(), unicodeMinus) == 0)
        normalised.replace (0, unicodeMinus.size(), "-");

    const std::string_view whole (normalised);
    const auto length = numberLength (whole);
    if (length == 0)
        return {};

    // from_chars takes no '+', so skip it.
    auto number = whole.substr (0, length);
    const auto digits = number.front() == '+' ? number.substr (1) : number;
    double value = 0.0;
    // The conversion must use up the whole measured length, or the text is refused.
    const auto [end, error] = std::from_chars (digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range)
        value = outOfRangeValue (number);
    else if (error != std::errc() || end != digits.data() + digits.size())
        return {};

    const auto suffix = trimmed (whole.substr (length));
    if (suffix.empty() || (! unit.empty() && sameLetters (suffix, unit)))
        return { TypedValue::Status::number, value };
    // Must come before the letter check below, which would call "ms" a wrong unit. "500 ms" gives
    // 0.5.
    if (sameLetters (unit, "s") && sameLetters (suffix, "ms"))
        return { TypedValue::Status::number, value / 1000.0 };

    // A letter or sign after the number is a unit only if it reads like one.
    for (const char c : suffix)
        if (! (std::isalpha ((unsigned char) c) || c == '%'))
            return {};
    // "3 dB" for a "%" parameter ends here with the value 3, not converted; "3 4" has already been
    // refused as not a number.
    return { TypedValue::Status::wrongUnit, value };
}
std::optional<double> typedNumber (std::string_view text, std::string_view unit)
{
    const auto typed = parseTypedValue (text, unit);
    // "1e999" parses as a number but is infinite, so it gives nothing here.
    if (typed.status != TypedValue::Status::number || ! std::isfinite (typed.value))
        return std::nullopt;
    return typed.value;
}
} // namespace pq
