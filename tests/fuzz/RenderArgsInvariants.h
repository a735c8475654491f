/*
 * Turns raw bytes into an argument list, parses it several times and reports the first broken rule
 * as text. The checks run from the general to the particular: first the shape of the answer, then
 * agreement between the parser's two entry points and between repeated calls, and last the
 * accepted options themselves. A rejected command line leaves before that last stage, since it has
 * no options to look at.
 */
#pragma once

// What must hold for any command line given to spoolwane-render's option
// parser. Shared by the fuzz target and the regression tests that replay
// saved inputs; an empty string means everything holds.

#include "RenderOptions.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing
{

// One argument per line of the input.
inline std::vector<std::string> splitArguments (const std::uint8_t* data, std::size_t size)
{
    // Bytes other than the newline are kept as they are, NUL included. "a\n\nb" gives "a", "" and
    // "b", so an empty argument can be expressed by an empty line.
    std::vector<std::string> args;
    std::string current;
    for (std::size_t i = 0; i < size; ++i)
    {
        const char c = static_cast<char> (data[i]);
        if (c == '\n')
        {
            args.push_back (current);
            current.clear();
        }
        else
            current.push_back (c);
    }
    // Picks up a last line without a newline. A closing newline adds no extra empty argument, and
    // empty input gives no arguments at all.
    if (! current.empty())
        args.push_back (current);
    return args;
}

// Compares field by field, so a new option has to be added here too, or a difference in it goes
// unnoticed.
inline bool sameResult (const spoolwane::render::ParseResult& a, const spoolwane::render::ParseResult& b)
{
    if (a.options.has_value() != b.options.has_value() || a.error != b.error)
        return false;
    // Both sides lack options at this point, and their errors have already compared equal.
    if (! a.options)
        return true;
    const auto& x = *a.options;
    const auto& y = *b.options;
    // The loops below index both lists by the length of one, so the sizes have to match first.
    // Order counts as well: the same settings in another order are a different result.
    if (x.settings.size() != y.settings.size() || x.automation.size() != y.automation.size())
        return false;
    for (std::size_t i = 0; i < x.automation.size(); ++i)
        if (x.automation[i].timeText != y.automation[i].timeText || x.automation[i].seconds != y.automation[i].seconds
            || x.automation[i].setting.id != y.automation[i].setting.id
            || x.automation[i].setting.value != y.automation[i].setting.value)
            return false;
    for (std::size_t i = 0; i < x.settings.size(); ++i)
        if (x.settings[i].id != y.settings[i].id || x.settings[i].value != y.settings[i].value)
            return false;
    return x.inputPath == y.inputPath && x.outputPath == y.outputPath && x.demo == y.demo
           && x.floatOutput == y.floatOutput && x.keepLatency == y.keepLatency && x.listPresets == y.listPresets
           && x.showHelp == y.showHelp && x.showVersion == y.showVersion && x.allowTruncated == y.allowTruncated
           && x.blockSize == y.blockSize && x.tailSeconds == y.tailSeconds && x.presetName == y.presetName
           && x.statePath == y.statePath && x.saveStatePath == y.saveStatePath && x.bits == y.bits && x.noDither == y.noDither
           && x.quality == y.quality && x.stripMetadata == y.stripMetadata && x.batchInputs == y.batchInputs
           && x.outDir == y.outDir && x.formatExtension == y.formatExtension && x.jobs == y.jobs
           && x.skipExisting == y.skipExisting && x.quiet == y.quiet && x.seedGiven == y.seedGiven && x.seed == y.seed
           && x.seedPerFile == y.seedPerFile && x.savePresetName == y.savePresetName && x.presetCategory == y.presetCategory;
}

// The parser answers with options or an error (never both or neither), the
// same way every time and for both of its entry points, and whatever it
// accepts is a job the renderer can carry out.
inline std::string checkRenderArguments (const std::vector<std::string>& args)
{
    using spoolwane::render::parseRenderOptions;
    const auto result = parseRenderOptions (args);

    // With options present and no error the two sides are true and false, which passes. Both
    // present gives true and true, neither gives false and false, and either pair is reported.
    if (result.options.has_value() == ! result.error.empty())
        return "the parser must answer with options or with an error, never both or neither";

    // An embedded NUL ends an argv string, so the argv form is compared only
    // when there is none.
    bool hasNul = false;
    for (const auto& a : args)
        hasNul = hasNul || a.find ('\0') != std::string::npos;
    if (! hasNul)
    {
        // The argv form expects the program name first, which the vector form does not get. The
        // pointers borrow from args, which outlives the call.
        std::vector<const char*> argv { "spoolwane-render" };
        for (const auto& a : args)
            argv.push_back (a.c_str());
        if (! sameResult (result, parseRenderOptions (static_cast<int> (argv.size()), argv.data())))
            return "the argv and vector forms disagree";
    }

    // A second run on the same input exposes anything the parser carries over from one call to the
    // next.
    if (! sameResult (result, parseRenderOptions (args)))
        return "parsing the same arguments twice gave different results";

    if (! result.options)
        return {};

    const auto& o = *result.options;
    if (o.blockSize < 1 || o.blockSize > spoolwane::render::kMaxBlockSize)
        return "accepted a block size outside 1 to kMaxBlockSize";
    // Written as a negated range so that NaN fails too: every comparison with NaN is false, and a
    // plain "below 0 or above the limit" test would let it through. The automation times below use
    // the same form.
    if (! (o.tailSeconds >= 0.0 && o.tailSeconds <= spoolwane::render::kMaxTailSeconds))
        return "accepted a --tail that is not a number of seconds from 0 to kMaxTailSeconds";
    for (const auto& s : o.settings)
        if (s.id.empty() || s.value.empty())
            return "accepted a --set with an empty ID or value";
    for (const auto& t : o.automation)
        if (t.setting.id.empty() || t.setting.value.empty() || ! (t.seconds >= 0.0) || t.timeText.empty())
            return "accepted an --at with an empty ID or value or a time that is not a non-negative number";
    // Help, the preset list and the version need no job, so the rules on how options combine apply
    // only without them.
    if (! o.showHelp && ! o.listPresets && ! o.showVersion)
    {
        if (o.demo && (o.outputPath.empty() || ! o.inputPath.empty()))
            return "--demo accepted without exactly an output file";
        if (! o.demo && o.rendersAudio() && o.inputPath.empty())
            return "accepted an output file without an input";
        // A single output and a batch both count as rendering. Without either, the command line
        // must at least save a state or a preset.
        const bool renders = o.rendersAudio() || o.isBatch();
        if (! renders && o.saveStatePath.empty() && o.savePresetName.empty())
            return "accepted a command line that neither renders nor saves";
        // Only a tail above 0 is reported, so a command line that just saves passes with its tail
        // at 0.
        if (! renders && o.tailSeconds > 0.0)
            return "accepted a --tail with nothing to render";
        if (o.isBatch() && (o.batchInputs.empty() || o.rendersAudio() || o.demo))
            return "accepted a batch without inputs, or with a single output or the demo";
        if (o.jobs < 0 || o.jobs > spoolwane::render::kMaxJobs)
            return "accepted a --jobs outside 1 to kMaxJobs";
        if (! (o.quality <= spoolwane::render::kMaxQuality))
            return "accepted a --quality above kMaxQuality";
    }
    return {};
}

} // namespace fuzzing
