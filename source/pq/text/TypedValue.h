#pragma once

#include <optional>
#include <string_view>

namespace pq
{
/** A value as a person types it: "40", "40 %", "-3 dB", "2s", "500 ms". */
struct TypedValue
{
    enum class Status
    {
        number,     // `value` holds it, in the parameter's own unit
        notANumber, // no number, or more than a number and a unit
        wrongUnit,  // a number followed by a unit this parameter does not take
    };

    Status status = Status::notANumber;
    double value = 0.0;
};

/** Reads `text` for a parameter whose unit is `unit` ("%", "s", "dB" or
    none). The unit is optional and matched in any letter case; seconds also
    take "ms". The number is plain or scientific decimal with '.' whatever the
    locale, and a leading "−" (the minus sign some displays print) counts as
    '-'. A number too large for a double comes back infinite, so the caller's
    range check calls it out of range rather than not a number. */
TypedValue parseTypedValue (std::string_view text, std::string_view unit);

/** The number a control takes from typed text: set only when the text reads
    as a finite number in `unit` (or with no unit). */
std::optional<double> typedNumber (std::string_view text, std::string_view unit);
} // namespace pq
