#include "LogCoshTail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace spoolwane
{
namespace
{

// Every w from 0 to beyond the table's end, densely, plus both sides of every
// segment edge, where two polynomials meet.
std::vector<double> sweep()
{
    std::vector<double> w;
    for (double x = 0.0; x < 24.0; x += 1.0 / 4093.0)
        w.push_back (x);
    for (int k = 1; k <= LogCoshTail::kSegments; ++k)
    {
        const double edge = (double) k / LogCoshTail::kSegmentsPerUnit;
        w.push_back (edge);
        w.push_back (std::nextafter (edge, 0.0));
    }
    return w;
}

// The stated error, 2.3e-16, plus the library's own half unit in the last place.
TEST (LogCoshTail, WithinTheStatedErrorOfTheLibraryEverywhere)
{
    const auto w = sweep();
    double largest = 0.0;
    for (double x : w)
        largest = std::max (largest, std::fabs (LogCoshTail::evaluate (x) - std::log1p (std::exp (-2.0 * x))));
    EXPECT_LE (largest, 3.5e-16);
}

// The batch (two lanes at a time, a scalar tail for odd counts) computes
// exactly what the single value does, so chunking never changes a sample.
TEST (LogCoshTail, BatchMatchesSingleValuesBitForBit)
{
    const auto w = sweep();
    for (int n : { 1, 2, 63, 64 })
    {
        SCOPED_TRACE (n);
        std::vector<double> out ((std::size_t) n);
        for (std::size_t start = 0; start + (std::size_t) n <= w.size(); start += (std::size_t) n)
        {
            LogCoshTail::evaluate (w.data() + start, out.data(), n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (out[(std::size_t) i], LogCoshTail::evaluate (w[start + (std::size_t) i])) << w[start + (std::size_t) i];
        }
    }
}

} // namespace
} // namespace spoolwane
