/*
 * Checks how argument lists turn into render options or a refusal, and what the help text says
 * about the parameters. The parser tests call parseRenderOptions directly, with no renderer
 * process and no files on disk, and read one of two outcomes: options that are set, or an error
 * text. Most of the cases sit in two tables, one of accepted lists with a predicate on the options
 * and one of refused lists with a phrase from the error, and each table feeds a single
 * parameterised test. The last test reads the help text against the shared parameter table, so the
 * two cannot drift apart unnoticed.
 */
#include "RenderOptions.h"
#include "spoolwane/ParameterTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

using spoolwane::render::kDefaultBlockSize;
using spoolwane::render::parseRenderOptions;
using spoolwane::render::RenderOptions;

TEST (RenderOptions, TwoFilesAreInputThenOutputWithDefaults)
{
    const auto r = parseRenderOptions (std::vector<std::string> { "in.flac", "out.wav" });
    // The options are dereferenced from here on, so the test has to stop if parsing failed; the
    // parser's reason is printed in that case.
    ASSERT_TRUE (r.options) << r.error;
    EXPECT_EQ (r.options->inputPath, "in.flac");
    EXPECT_EQ (r.options->outputPath, "out.wav");
    EXPECT_EQ (r.options->blockSize, kDefaultBlockSize);
    EXPECT_FALSE (r.options->floatOutput);
    EXPECT_FALSE (r.options->keepLatency);
    EXPECT_FALSE (r.options->demo);
    EXPECT_TRUE (r.options->settings.empty());
}

TEST (RenderOptions, KeepsEverySettingInOrderWithBothSpellings)
{
    // Options appear both as "--set wow=40" and as "--set=output=-3.5". In the second form the
    // first '=' ends the option's name and the next one ends the id, leaving "output" and "-3.5".
    const auto r = parseRenderOptions (std::vector<std::string> {
        "--set", "wow=40", "--set=output=-3.5", "--set", "profile=VHS Linear", "--block=64", "--float",
        "--keep-latency", "--preset", "Chewed Tape", "--state", "a.state", "--save-state=b.state", "in.wav", "out.wav" });
    ASSERT_TRUE (r.options) << r.error;
    const auto& o = *r.options;
    // The count is asserted before the entries are indexed. Values are kept as the text that was
    // typed, spaces included, so "40" is compared as a string and not as a number.
    ASSERT_EQ (o.settings.size(), 3u);
    EXPECT_EQ (o.settings[0].id, "wow");
    EXPECT_EQ (o.settings[0].value, "40");
    EXPECT_EQ (o.settings[1].id, "output");
    EXPECT_EQ (o.settings[1].value, "-3.5");
    EXPECT_EQ (o.settings[2].value, "VHS Linear");
    EXPECT_EQ (o.blockSize, 64);
    EXPECT_TRUE (o.floatOutput);
    EXPECT_TRUE (o.keepLatency);
    EXPECT_EQ (o.presetName, "Chewed Tape");
    EXPECT_EQ (o.statePath, "a.state");
    EXPECT_EQ (o.saveStatePath, "b.state");
}

struct GoodCase
{
    // Free text for failure messages. It contains spaces and punctuation, so it cannot serve as
    // the googletest name.
    const char* name;
    std::vector<std::string> args;
    // Returns one bool for all its conditions, so a failure tells which case broke but not which
    // condition.
    std::function<bool (const RenderOptions&)> check;
};

// Prints the case by its name; the default for a struct holding a std::function would be a dump of
// its bytes.
void PrintTo (const GoodCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenderOptionsGood : public ::testing::TestWithParam<GoodCase>
{
};

TEST_P (RenderOptionsGood, Parses)
{
    const auto& c = GetParam();
    SCOPED_TRACE (c.name);
    const auto r = parseRenderOptions (c.args);
    // Must come before the predicate, which receives the dereferenced options.
    ASSERT_TRUE (r.options) << r.error;
    // Success and an error text exclude each other: an accepted list leaves no message behind.
    EXPECT_TRUE (r.error.empty());
    EXPECT_TRUE (c.check (*r.options));
}

// The rows cover the accepted ends of each range, such as blocks of 1 and 65536 and a tail of 600
// seconds; the values just outside are in the table of refusals. Help and version are each paired
// with an unknown option to show that they still win, whether they come after it or before it.
// Tests are named by position, as Case0, Case1 and so on, so inserting a row renames those after
// it.
INSTANTIATE_TEST_SUITE_P (
    Cases, RenderOptionsGood,
    ::testing::Values (
        GoodCase { "demo takes only the output", { "--demo", "demo.wav" },
                   [] (const RenderOptions& o) { return o.demo && o.outputPath == "demo.wav" && o.inputPath.empty(); } },
        GoodCase { "help wins over everything", { "--bogus", "--help" }, [] (const RenderOptions& o) { return o.showHelp; } },
        GoodCase { "short help", { "-h" }, [] (const RenderOptions& o) { return o.showHelp; } },
        GoodCase { "list presets alone", { "--list-presets" }, [] (const RenderOptions& o) { return o.listPresets; } },
        GoodCase { "a batch of files and folders", { "--jobs", "3", "a.wav", "lib", "--out-dir", "o", "--format", "flac", "--seed", "per-file" },
                   [] (const RenderOptions& o) {
                       // Inputs keep their order although options stand between and around them.
                       // "flac" gains a dot here, while the row that passes ".wav" shows that a
                       // dot already there is not doubled. "per-file" sets seedPerFile and leaves
                       // seedGiven false; a numeric seed such as 42 sets seedGiven.
                       return o.isBatch() && o.batchInputs == std::vector<std::string> { "a.wav", "lib" } && o.outDir == "o"
                              && o.formatExtension == ".flac" && o.jobs == 3 && o.seedPerFile && ! o.seedGiven;
                   } },
        GoodCase { "a seed for one file", { "--seed", "42", "a", "b" },
                   [] (const RenderOptions& o) { return o.seedGiven && o.seed == 42u && ! o.isBatch(); } },
        GoodCase { "standard output with a format", { "a", "-", "--format", ".wav" },
                   [] (const RenderOptions& o) { return o.outputPath == "-" && o.formatExtension == ".wav"; } },
        GoodCase { "state only", { "--preset", "Init", "--save-state", "s" },
                   [] (const RenderOptions& o) { return ! o.rendersAudio() && o.saveStatePath == "s"; } },
        GoodCase { "smallest and largest block", { "--block", "1", "a", "b" },
                   [] (const RenderOptions& o) { return o.blockSize == 1; } },
        GoodCase { "largest block", { "--block", "65536", "a", "b" },
                   [] (const RenderOptions& o) { return o.blockSize == 65536; } },
        GoodCase { "tail in seconds, with or without s", { "--tail", "2.5s", "a", "b" },
                   [] (const RenderOptions& o) { return o.tailSeconds == 2.5; } },
        GoodCase { "no tail by default", { "a", "b" }, [] (const RenderOptions& o) { return o.tailSeconds == 0.0; } },
        GoodCase { "longest tail", { "--tail=600", "--demo", "b" }, [] (const RenderOptions& o) { return o.tailSeconds == 600.0; } },
        GoodCase { "double dash ends options", { "--", "-in.wav", "--out.wav" },
                   [] (const RenderOptions& o) { return o.inputPath == "-in.wav" && o.outputPath == "--out.wav"; } },
        GoodCase { "value may contain '='", { "--set", "profile=a=b", "x", "y" },
                   [] (const RenderOptions& o) { return o.settings.at (0).id == "profile" && o.settings[0].value == "a=b"; } },
        GoodCase { "version", { "--version", "--bogus" }, [] (const RenderOptions& o) { return o.showVersion; } },
        GoodCase { "automation in order, seconds with or without s", { "--at", "2.5=running=off", "--at=4s=running=on", "--at", "0=mix=50", "x", "y" },
                   [] (const RenderOptions& o) {
                       // Each entry is split at its first two '=': "4s=running=on" gives the time
                       // 4.0, the id "running" and the value "on", and timeText keeps the "4s" as
                       // typed. Entries stay in command-line order and are not sorted by time, so
                       // the one at 0 seconds comes last. The times used are exact in binary, so
                       // == is reliable.
                       return o.automation.size() == 3 && o.automation[0].seconds == 2.5 && o.automation[0].setting.id == "running"
                              && o.automation[0].setting.value == "off" && o.automation[1].seconds == 4.0
                              && o.automation[1].timeText == "4s" && o.automation[2].seconds == 0.0;
                   } },
        GoodCase { "automation value may contain '='", { "--at", ".5=profile=a=b", "x", "y" },
                   [] (const RenderOptions& o) { return o.automation.at (0).seconds == 0.5 && o.automation[0].setting.value == "a=b"; } }),
    [] (const auto& caseInfo) { return "Case" + std::to_string (caseInfo.index); });

// A list that must be refused, with a phrase its error must contain. There is no name, because the
// arguments themselves identify the case.
struct BadCase
{
    std::vector<std::string> args;
    // Matched as a substring, so a row may quote the whole message or just the part that matters
    // to it.
    const char* expectedInError;
};

class RenderOptionsBad : public ::testing::TestWithParam<BadCase>
{
};

TEST_P (RenderOptionsBad, RefusesWithAOneLineReason)
{
    const auto& c = GetParam();
    // Each argument gets its own brackets so that empty ones and ones with spaces stay visible:
    // "in.wav" followed by an empty name reads [in.wav][].
    std::string joined;
    for (const auto& a : c.args)
        joined += "[" + a + "]";
    SCOPED_TRACE (joined);

    const auto r = parseRenderOptions (c.args);
    // Refusal means that no options are returned at all, not a partly filled set.
    EXPECT_FALSE (r.options);
    EXPECT_NE (r.error.find (c.expectedInError), std::string::npos) << r.error;
    // The reason has to fit on one line, so any line break inside it, even at the end, fails the
    // case.
    EXPECT_EQ (r.error.find ('\n'), std::string::npos) << r.error;
}

// Rows probe just past the limits: blocks of 0 and 65537, a tail of 600.5. The twenty-digit block
// size is too large for 64 bits and must be refused, not wrapped into range. A second --block is
// refused even with the same value, whereas --set and --at may repeat. Times are plain decimals:
// "1e3" and a lone "." are refused although ".5" is accepted. The list a, b, c appears twice to
// check two parts of its message.
INSTANTIATE_TEST_SUITE_P (
    Cases, RenderOptionsBad,
    ::testing::Values (BadCase { {}, "missing input and output" },
                       BadCase { { "in.wav" }, "missing output" },
                       BadCase { { "a", "b", "c" }, "too many files" },
                       BadCase { { "--demo" }, "missing output" },
                       BadCase { { "--demo", "a", "b" }, "--demo takes only an output" },
                       BadCase { { "--list-presets", "a" }, "--list-presets takes no files" },
                       BadCase { { "--list-presets", "--set", "wow=3" }, "--list-presets takes no other options (got --set)" },
                       BadCase { { "--float", "--save-state", "s" }, "--float needs an input to render" },
                       BadCase { { "--bits", "16", "--save-state", "s" }, "--bits needs an input to render" },
                       BadCase { { "--bits", "12", "a", "b" }, "--bits '12' is not one of 16, 24, 32 or float" },
                       BadCase { { "--bits", "24", "--float", "a", "b" }, "--float and --bits 24 ask for different samples" },
                       BadCase { { "--quality", "11", "a", "b" }, "--quality '11' is not a number from 0 to 10" },
                       BadCase { { "--jobs", "2", "a", "b" }, "--jobs needs --out-dir" },
                       BadCase { { "--seed", "per-file", "a", "b" }, "--seed per-file needs --out-dir" },
                       BadCase { { "--jobs", "0", "a", "--out-dir", "o" }, "--jobs '0' is not a whole number from 1 to 64" },
                       BadCase { { "--seed", "lucky", "a", "b" }, "--seed 'lucky' is not a whole number" },
                       BadCase { { "--out-dir", "o" }, "--out-dir needs at least one input" },
                       BadCase { { "--demo", "--out-dir", "o", "a" }, "--demo renders one file" },
                       BadCase { { "--save-state", "s", "a", "--out-dir", "o" }, "save one sound, not a batch" },
                       BadCase { { "a", "-" }, "writing to standard output needs --format" },
                       BadCase { { "--format", "flac", "a", "b.wav" }, "--format is for standard output and batches" },
                       BadCase { { "a", "b", "c" }, "for many inputs, add --out-dir DIR" },
                       BadCase { { "in.wav", "" }, "empty file name" },
                       BadCase { { "--demo", "" }, "empty file name" },
                       BadCase { { "--frobnicate", "a", "b" }, "unknown option '--frobnicate'" },
                       BadCase { { "--float=yes", "a", "b" }, "--float takes no value" },
                       BadCase { { "a", "b", "--set" }, "--set needs a value" },
                       BadCase { { "--set", "wow", "a", "b" }, "ID=VALUE" },
                       BadCase { { "--set", "=3", "a", "b" }, "ID=VALUE" },
                       BadCase { { "--set", "wow=", "a", "b" }, "ID=VALUE" },
                       BadCase { { "--block", "0", "a", "b" }, "bad block size '0'" },
                       BadCase { { "--block", "65537", "a", "b" }, "bad block size" },
                       BadCase { { "--block", "-5", "a", "b" }, "bad block size" },
                       BadCase { { "--block", "12x", "a", "b" }, "bad block size" },
                       BadCase { { "--block", "99999999999999999999", "a", "b" }, "bad block size" },
                       BadCase { { "--block", "64", "--block", "64", "a", "b" }, "--block given more than once" },
                       BadCase { { "--tail", "-1", "a", "b" }, "--tail '-1' is not a number of seconds" },
                       BadCase { { "--tail", "600.5", "a", "b" }, "--tail '600.5' is not a number of seconds from 0 to 600" },
                       BadCase { { "--tail", "soon", "a", "b" }, "is not a number of seconds" },
                       BadCase { { "--tail", "1", "--tail", "2", "a", "b" }, "--tail given more than once" },
                       BadCase { { "--tail", "1", "--save-state", "s" }, "--tail needs an input to render" },
                       BadCase { { "--preset", "A", "--preset", "B", "a", "b" }, "--preset given more than once" },
                       BadCase { { "--state", "", "a", "b" }, "--state needs a non-empty value" },
                       BadCase { { "--at", "2.5", "a", "b" }, "--at expects TIME=ID=VALUE" },
                       BadCase { { "--at", "2.5=mix", "a", "b" }, "--at expects TIME=ID=VALUE" },
                       BadCase { { "--at", "=mix=3", "a", "b" }, "is not a number of seconds" },
                       BadCase { { "--at", "-1=mix=3", "a", "b" }, "is not a number of seconds" },
                       BadCase { { "--at", "1e3=mix=3", "a", "b" }, "is not a number of seconds" },
                       BadCase { { "--at", "1.2.3=mix=3", "a", "b" }, "is not a number of seconds" },
                       BadCase { { "--at", ".=mix=3", "a", "b" }, "is not a number of seconds" }));

TEST (RenderOptions, ArgvOverloadSkipsTheProgramName)
{
    // The 4 passed below counts the program name. If that name were not skipped it would become a
    // third file, and the list would be refused as too many. The array has no closing null, so the
    // count alone must bound the reading.
    const char* argv[] = { "spoolwane-render", "--float", "in.wav", "out.wav" };
    const auto r = parseRenderOptions (4, argv);
    ASSERT_TRUE (r.options) << r.error;
    EXPECT_EQ (r.options->inputPath, "in.wav");
    EXPECT_TRUE (r.options->floatOutput);
}

TEST (RenderUsage, ListsEveryParameterOfTheTableWithItsRange)
{
    const auto usage = spoolwane::render::renderUsage();
    const auto start = usage.find ("Parameters:");
    ASSERT_NE (start, std::string::npos);
    // The section runs from its heading to the first full stop that ends a line. A full stop at a
    // line's end inside the list would cut it short, and later parameters would seem to be
    // missing.
    const auto list = usage.substr (start, usage.find (".\n", start) - start);
    // The help wraps lines; ranges are read with the breaks as spaces.
    std::string flat = list;
    // Each break becomes exactly one space, so a range wrapped in the middle matches only if the
    // next line is not indented. It also puts a space before an id that starts a line, which the
    // search below needs.
    for (auto& c : flat)
        if (c == '\n')
            c = ' ';

    // Walks the table itself, so a parameter added there and left out of the help fails here under
    // its own id.
    for (const auto& spec : spoolwane::kParameterTable)
    {
        SCOPED_TRACE (spec.id);
        // The leading space keeps an id from matching as the tail of a longer word.
        EXPECT_NE (flat.find (std::string (" ") + spec.id), std::string::npos);
    }
    // Four ranges are written out as samples of the format: a decimal limit, a negative one, a
    // percentage and a range without a unit. Changing one of these in the table means changing it
    // here too.
    EXPECT_NE (flat.find ("time (0.5 to 5 s)"), std::string::npos);
    EXPECT_NE (flat.find ("output (-24 to 12 dB)"), std::string::npos);
    EXPECT_NE (flat.find ("mix (0 to 100 %)"), std::string::npos);
    EXPECT_NE (flat.find ("profile (0 to 7)"), std::string::npos);
    // Walks the original list, since the flattened copy has lost its line breaks. With a break at
    // 70, the first line covers 0 to 70 and the next starts at 71.
    for (std::size_t from = 0, to = 0; from < list.size(); from = to + 1)
    {
        // After the last break find() returns npos, the largest value, so the minimum falls back
        // to the end of the list and the loop stops after that line.
        to = std::min (list.find ('\n', from), list.size());
        // The break is not counted, so a line of exactly 80 characters passes.
        EXPECT_LE (to - from, 80u) << list.substr (from, to - from);
    }
}

} // namespace
