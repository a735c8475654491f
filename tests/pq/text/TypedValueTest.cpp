/*
 * Checks how pq::parseTypedValue reads text typed into a value field that has a given unit. Each
 * row gives the text, the field's unit and the expected status: a number, a number with a unit
 * that does not fit, or no number at all. The value is compared only when a number is both
 * expected and returned.
 */
#include "pq/text/TypedValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Status = pq::TypedValue::Status;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct TypedCase
{
    const char* text;
    // The unit of the field, not of the text; empty for a field without one, where any typed unit
    // is wrong.
    const char* unit;
    Status status;
    double value; // checked only for numbers
};

class TypedValueTest : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P (TypedValueTest, ReadsWhatPeopleType)
{
    const auto& c = GetParam();
    const auto typed = pq::parseTypedValue (c.text, c.unit);
    EXPECT_EQ (typed.status, c.status) << "for \"" << c.text << "\" in '" << c.unit << "'";
    // A wrong status has already failed above, and the value would then mean nothing.
    if (c.status == Status::number && typed.status == Status::number)
    {
        // Exact on purpose: infinities compare equal here, while a tolerance check would subtract
        // them and get NaN.
        EXPECT_EQ (typed.value, c.value) << "for \"" << c.text << '"';
    }
}

// "750 ms" in a seconds field is 750 / 1000 = 0.75. The literal with the hex escapes is split
// because the 3 after it would otherwise be read as another hex digit. Digits too large for a
// double, as in 1e309, still count as a number and become infinity, and 1e-400 becomes zero, yet
// the words "inf" and "nan" are refused. A comma is not taken as a decimal point.
INSTANTIATE_TEST_SUITE_P (
    Table, TypedValueTest,
    ::testing::Values (TypedCase { "40", "%", Status::number, 40.0 },
                       TypedCase { "  40 % ", "%", Status::number, 40.0 },
                       TypedCase { "40%", "%", Status::number, 40.0 },
                       TypedCase { "-3 dB", "dB", Status::number, -3.0 },
                       TypedCase { "-3db", "dB", Status::number, -3.0 },
                       TypedCase { "\xe2\x88\x92" "3.5 dB", "dB", Status::number, -3.5 },
                       TypedCase { "+6", "dB", Status::number, 6.0 },
                       TypedCase { "2s", "s", Status::number, 2.0 },
                       TypedCase { ".5 S", "s", Status::number, 0.5 },
                       TypedCase { "750 ms", "s", Status::number, 0.75 },
                       TypedCase { "2.", "s", Status::number, 2.0 },
                       TypedCase { "1e2", "%", Status::number, 100.0 },
                       TypedCase { "1e309", "%", Status::number, kInfinity },
                       TypedCase { "-1e309", "dB", Status::number, -kInfinity },
                       TypedCase { "1e-400", "%", Status::number, 0.0 },
                       TypedCase { "40 dB", "%", Status::wrongUnit, 0.0 },
                       TypedCase { "2 ms", "%", Status::wrongUnit, 0.0 },
                       TypedCase { "3", "", Status::number, 3.0 },
                       TypedCase { "3 s", "", Status::wrongUnit, 0.0 },
                       TypedCase { "", "%", Status::notANumber, 0.0 },
                       TypedCase { "  ", "%", Status::notANumber, 0.0 },
                       TypedCase { "abc", "%", Status::notANumber, 0.0 },
                       TypedCase { "nan", "%", Status::notANumber, 0.0 },
                       TypedCase { "inf", "%", Status::notANumber, 0.0 },
                       TypedCase { "0x10", "%", Status::notANumber, 0.0 },
                       TypedCase { ".", "%", Status::notANumber, 0.0 },
                       TypedCase { "-", "dB", Status::notANumber, 0.0 },
                       TypedCase { "4 0", "%", Status::notANumber, 0.0 },
                       TypedCase { "40 %x1", "%", Status::notANumber, 0.0 },
                       TypedCase { "1,5", "s", Status::notANumber, 0.0 }));
} // namespace
