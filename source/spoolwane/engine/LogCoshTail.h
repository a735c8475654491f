#pragma once

// log1p(e^(-2w)) for w >= 0: the part of log cosh that the saturator's
// antiderivative needs beyond |x|, without calling the maths library. A table
// of degree-8 polynomials, one per eighth of w, fitted at Chebyshev nodes in
// extended precision: the largest error against the exact value is 2.3e-16
// (about one unit in the last place), so the antiderivative's divided
// difference is as exact as with the library's exp and log1p. Beyond w = 20
// the term is below 4.3e-18 and taken as zero.

namespace spoolwane
{

class LogCoshTail
{
public:
    static constexpr int kSegmentsPerUnit = 8;
    static constexpr double kEnd = 20.0;
    static constexpr int kDegree = 8;
    static constexpr int kCoefficients = kDegree + 1;
    static constexpr int kSegments = static_cast<int> (kEnd) * kSegmentsPerUnit;

    // n values, two at a time in SIMD; out may not alias w. Every value is
    // computed alike whatever n is, so the result does not depend on the chunking.
    static void evaluate (const double* w, double* out, int n) noexcept;

    static double evaluate (double w) noexcept;
};

} // namespace spoolwane
