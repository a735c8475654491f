// Parameter values as people type them: a unit after the number, an ID in
// any letter case. Each spelling must set exactly what the plain number sets.

#include "RenderCliFixture.h"

namespace
{
using namespace render_test;

// Both strings are passed whole as the argument after --set, with no shell in between, so a value
// with a space such as "output=-3 db" stays one argument.
struct TypedCase
{
    const char* typed;
    const char* plain;
};

// GoogleTest finds this by argument-dependent lookup and shows the typed spelling when a case
// fails.
void PrintTo (const TypedCase& c, std::ostream* os)
{
    *os << c.typed;
}

class RenderTypedValues : public RenderCli, public ::testing::WithParamInterface<TypedCase>
{
};

TEST_P (RenderTypedValues, SetWhatThePlainNumberSets)
{
    const auto& c = GetParam();
    const auto typed = render ({ "--set", c.typed, "--save-state", path ("typed.state") });
    ASSERT_EQ (typed.exitCode, 0) << typed.err;
    const auto plain = render ({ "--set", c.plain, "--save-state", path ("plain.state") });
    ASSERT_EQ (plain.exitCode, 0) << plain.err;
    // Saved with no --set at all. If the plain value equalled the default, a typed value that was
    // ignored would still match it and the case would prove nothing.
    const auto defaults = render ({ "--save-state", path ("default.state") });
    ASSERT_EQ (defaults.exitCode, 0) << defaults.err;

    // A fatal ASSERT needs a function returning void, so a failed load is recorded with EXPECT and
    // the comparisons still run.
    const auto bytes = [this] (const char* name) {
        juce::MemoryBlock block;
        EXPECT_TRUE (dir.getChildFile (name).loadFileAsData (block)) << name;
        return block;
    };
    const auto expected = bytes ("plain.state");
    EXPECT_EQ (bytes ("typed.state"), expected);
    EXPECT_NE (bytes ("default.state"), expected) << "the case sets a default value";
}

// Cases are named by index because test names cannot hold characters such as = or %.
INSTANTIATE_TEST_SUITE_P (Spellings, RenderTypedValues,
                          ::testing::Values (TypedCase { "time=2s", "time=2" }, TypedCase { "time=750ms", "time=0.75" },
                                             TypedCase { "output=-3dB", "output=-3" }, TypedCase { "output=-3 db", "output=-3" },
                                             TypedCase { "wow=40%", "wow=40" }, TypedCase { "WOW=40", "wow=40" },
                                             TypedCase { "Profile=VHS Linear", "profile=4" }, TypedCase { "mix=4.5e1", "mix=45" }),
                          [] (const auto& testInfo) { return "Case" + std::to_string (testInfo.index); });
} // namespace
