/*
 * Exercises parseSnapshotOptions() directly with argument lists that leave out the program name.
 * One test pins the defaults and two tables drive the rest: accepted lines carry a predicate on
 * the parsed options, refused lines carry a piece of the expected message. The result holds either
 * options or an error, so each test looks at options first and prints the error when a line is
 * refused against expectation.
 */
#include "SnapshotOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using spoolwane::snapshot::parseSnapshotOptions;
using spoolwane::snapshot::SnapshotOptions;

// check runs only on options that parsed; name goes into the trace, so a failure in the loop tells
// which row it came from.
struct GoodCase
{
    const char* name;
    std::vector<std::string> args;
    std::function<bool (const SnapshotOptions&)> check;
};

struct BadCase
{
    const char* name;
    std::vector<std::string> args;
    const char* errorPart; // the one-line error must say this
};

TEST (SnapshotOptions, DefaultsForAPlainOutput)
{
    const auto r = parseSnapshotOptions (std::vector<std::string> { "editor.png" });
    // An assertion rather than an expectation, because the lines below dereference options.
    ASSERT_TRUE (r.options) << r.error;
    EXPECT_EQ (r.options->outputPath, "editor.png");
    EXPECT_FALSE (r.options->profiles);
    EXPECT_EQ (r.options->scale, 1.0f);
    EXPECT_EQ (r.options->seconds, spoolwane::snapshot::kDefaultSeconds);
    EXPECT_FALSE (r.options->stopAt);
    EXPECT_TRUE (r.options->settings.empty());
}

TEST (SnapshotOptions, AcceptsEveryWellFormedLine)
{
    // The numbers are ones that binary floating point holds exactly, such as 1.5 and 5.5, so == is
    // enough. Some rows pin a boundary: scale 4 is still accepted, a stop at 0 must differ from no
    // stop at all, and .PNG counts as .png.
    const GoodCase cases[] = {
        { "settings in order, both spellings",
          { "--set", "wow=70", "--set=profile=VHS Linear", "out.png" },
          [] (const SnapshotOptions& o) {
              // The size is tested first, so the indexing after it cannot run past a shorter list.
              return o.settings.size() == 2 && o.settings[0].id == "wow" && o.settings[0].value == "70"
                     && o.settings[1].id == "profile" && o.settings[1].value == "VHS Linear";
          } },
        { "scale 2", { "--scale", "2", "out.png" }, [] (const SnapshotOptions& o) { return o.scale == 2.0f; } },
        { "scale 1.5x", { "--scale=1.5x", "out.png" }, [] (const SnapshotOptions& o) { return o.scale == 1.5f; } },
        { "scale limits", { "--scale", "4", "out.png" }, [] (const SnapshotOptions& o) { return o.scale == 4.0f; } },
        { "seconds and stop", { "--seconds", "5.5s", "--stop-at", "3", "out.png" },
          [] (const SnapshotOptions& o) { return o.seconds == 5.5 && o.stopAt && *o.stopAt == 3.0; } },
        { "stop at the very start", { "--stop-at", "0", "out.png" },
          [] (const SnapshotOptions& o) { return o.stopAt && *o.stopAt == 0.0; } },
        { "preset and state", { "--preset", "Chewed Tape", "--state", "a.state", "out.png" },
          [] (const SnapshotOptions& o) { return o.presetName == "Chewed Tape" && o.statePath == "a.state"; } },
        { "profiles at scale 2", { "--profiles", "--scale", "2", "plot.PNG" },
          [] (const SnapshotOptions& o) { return o.profiles && o.scale == 2.0f && o.outputPath == "plot.PNG"; } },
        { "a file after --", { "--", "--odd.png" }, [] (const SnapshotOptions& o) { return o.outputPath == "--odd.png"; } },
        { "help wins over errors", { "--bogus", "--help" }, [] (const SnapshotOptions& o) { return o.showHelp; } },
        { "version", { "--version" }, [] (const SnapshotOptions& o) { return o.showVersion; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto r = parseSnapshotOptions (c.args);
        // Ends the whole test at the first refused row, since check needs options to exist.
        ASSERT_TRUE (r.options) << r.error;
        EXPECT_TRUE (c.check (*r.options));
    }
}

TEST (SnapshotOptions, RefusesEveryMalformedLineWithOneLine)
{
    // The stop must lie strictly before the end: 3 of 3 seconds is refused. The row that stops at
    // 6 relies on kDefaultSeconds being 6 or less, so raising the default beyond that means
    // changing the row.
    const BadCase cases[] = {
        { "no output", {}, "missing output" },
        { "two outputs", { "a.png", "b.png" }, "too many files" },
        { "not a png", { "editor.jpg" }, "must end in .png" },
        { "empty file name", { "" }, "empty file name" },
        { "unknown option", { "--frames", "3", "out.png" }, "unknown option '--frames'" },
        { "set without =", { "--set", "wow", "out.png" }, "ID=VALUE" },
        { "set without value", { "--set", "wow=", "out.png" }, "ID=VALUE" },
        { "option without value", { "out.png", "--scale" }, "--scale needs a value" },
        { "scale zero", { "--scale", "0", "out.png" }, "bad scale" },
        { "scale too big", { "--scale", "8", "out.png" }, "bad scale" },
        { "scale not a number", { "--scale", "two", "out.png" }, "bad scale" },
        { "scale twice", { "--scale", "1", "--scale", "2", "out.png" }, "more than once" },
        { "seconds zero", { "--seconds", "0", "out.png" }, "positive number" },
        { "seconds negative", { "--seconds", "-1", "out.png" }, "positive number" },
        { "stop not a time", { "--stop-at", "soon", "out.png" }, "number of seconds" },
        { "stop after the end", { "--seconds", "3", "--stop-at", "3", "out.png" }, "before the end" },
        { "stop after the default end", { "--stop-at", "6", "out.png" }, "before the end" },
        { "preset twice", { "--preset", "A", "--preset", "B", "out.png" }, "more than once" },
        { "flag with a value", { "--profiles=yes", "out.png" }, "takes no value" },
        { "profiles with settings", { "--profiles", "--set", "wow=3", "out.png" }, "--profiles draws" },
        { "profiles with seconds", { "--profiles", "--seconds", "2", "out.png" }, "--profiles draws" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto r = parseSnapshotOptions (c.args);
        // Nothing below dereferences options, so a wrongly accepted row is reported and the
        // remaining rows still run.
        EXPECT_FALSE (r.options);
        EXPECT_NE (r.error.find (c.errorPart), std::string::npos) << r.error;
        // A newline at the very end of the message fails too.
        EXPECT_EQ (r.error.find ('\n'), std::string::npos);
    }
}

} // namespace
