#include "LogCoshTail.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace spoolwane
{

namespace
{
// Row k holds the monomial coefficients (lowest first) of the polynomial in
// s = 2 (w * kSegmentsPerUnit - k) - 1, which runs over [-1, 1) across the
// segment. One extra row of zeros serves every w from kEnd on.
using Table = std::array<double, (LogCoshTail::kSegments + 1) * LogCoshTail::kCoefficients>;

Table buildTable()
{
    using Ld = long double;
    constexpr int n = LogCoshTail::kCoefficients;
    const Ld pi = 3.141592653589793238462643383279502884L;
    Table table {};
    for (int segment = 0; segment < LogCoshTail::kSegments; ++segment)
    {
        // Interpolation at the Chebyshev nodes is within a hair of the best
        // polynomial of its degree.
        Ld values[n];
        for (int k = 0; k < n; ++k)
        {
            const Ld s = std::cos (pi * ((Ld) k + 0.5L) / n);
            const Ld w = ((Ld) segment + (s + 1.0L) / 2.0L) / LogCoshTail::kSegmentsPerUnit;
            values[k] = std::log1p (std::exp (-2.0L * w));
        }
        Ld chebyshev[n];
        for (int j = 0; j < n; ++j)
        {
            Ld sum = 0.0L;
            for (int k = 0; k < n; ++k)
                sum += values[k] * std::cos ((Ld) j * pi * ((Ld) k + 0.5L) / n);
            chebyshev[j] = (j == 0 ? 1.0L : 2.0L) * sum / n;
        }
        // To monomials: T(j+1) = 2 s T(j) - T(j-1).
        Ld before[n] = {}, current[n] = {}, monomial[n] = {};
        before[0] = 1.0L;
        current[1] = 1.0L;
        monomial[0] = chebyshev[0];
        for (int i = 0; i < n; ++i)
            monomial[i] += chebyshev[1] * current[i];
        for (int j = 2; j < n; ++j)
        {
            Ld next[n];
            for (int i = 0; i < n; ++i)
                next[i] = (i > 0 ? 2.0L * current[i - 1] : 0.0L) - before[i];
            for (int i = 0; i < n; ++i)
            {
                before[i] = current[i];
                current[i] = next[i];
                monomial[i] += chebyshev[j] * current[i];
            }
        }
        for (int i = 0; i < n; ++i)
            table[(std::size_t) (segment * n + i)] = (double) monomial[i];
    }
    return table;
}

// Built once when the library loads, never on the audio thread.
const Table kTable = buildTable();

constexpr double kScale = LogCoshTail::kSegmentsPerUnit;
} // namespace

double LogCoshTail::evaluate (double w) noexcept
{
    const double scaled = std::min (w, kEnd) * kScale;
    const int segment = static_cast<int> (scaled);
    const double fraction = scaled - static_cast<double> (segment);
    const double s = (fraction + fraction) - 1.0;
    const double* const row = kTable.data() + segment * kCoefficients;
    double p = row[kDegree];
    for (int j = kDegree - 1; j >= 0; --j)
        p = p * s + row[j];
    return p;
}

void LogCoshTail::evaluate (const double* w, double* out, int n) noexcept
{
    const __m128d end = _mm_set1_pd (kEnd);
    const __m128d scale = _mm_set1_pd (kScale);
    const __m128d one = _mm_set1_pd (1.0);
    const double* const table = kTable.data();
    int i = 0;
    for (; i + 1 < n; i += 2)
    {
        // Lane for lane the same operations as the scalar form above.
        const __m128d scaled = _mm_mul_pd (_mm_min_pd (_mm_loadu_pd (w + i), end), scale);
        const __m128i segment = _mm_cvttpd_epi32 (scaled);
        const __m128d fraction = _mm_sub_pd (scaled, _mm_cvtepi32_pd (segment));
        const __m128d s = _mm_sub_pd (_mm_add_pd (fraction, fraction), one);
        const double* const a = table + _mm_cvtsi128_si32 (segment) * kCoefficients;
        const double* const b = table + _mm_cvtsi128_si32 (_mm_shuffle_epi32 (segment, 1)) * kCoefficients;
        __m128d p = _mm_loadh_pd (_mm_load_sd (a + kDegree), b + kDegree);
        for (int j = kDegree - 1; j >= 0; --j)
            p = _mm_add_pd (_mm_mul_pd (p, s), _mm_loadh_pd (_mm_load_sd (a + j), b + j));
        _mm_storeu_pd (out + i, p);
    }
    for (; i < n; ++i)
        out[i] = evaluate (w[i]);
}

} // namespace spoolwane
