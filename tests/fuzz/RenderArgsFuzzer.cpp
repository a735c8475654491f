// Arbitrary command lines for spoolwane-render's option parser (one argument
// per line of the input): it never crashes, always answers with either
// options or an error, and what it accepts is consistent.

#include "RenderOptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using spoolwane::render::ParseResult;

[[noreturn]] void fail (const char* problem)
{
    std::fprintf (stderr, "\nINVARIANT VIOLATED: %s\n", problem);
    std::fflush (stderr);
    std::abort();
}

bool sameResult (const ParseResult& a, const ParseResult& b)
{
    if (a.options.has_value() != b.options.has_value() || a.error != b.error)
        return false;
    if (! a.options)
        return true;
    const auto& x = *a.options;
    const auto& y = *b.options;
    if (x.settings.size() != y.settings.size())
        return false;
    for (std::size_t i = 0; i < x.settings.size(); ++i)
        if (x.settings[i].id != y.settings[i].id || x.settings[i].value != y.settings[i].value)
            return false;
    return x.inputPath == y.inputPath && x.outputPath == y.outputPath && x.demo == y.demo
           && x.floatOutput == y.floatOutput && x.keepLatency == y.keepLatency && x.listPresets == y.listPresets
           && x.showHelp == y.showHelp && x.blockSize == y.blockSize && x.presetName == y.presetName
           && x.statePath == y.statePath && x.saveStatePath == y.saveStatePath;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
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
    if (! current.empty())
        args.push_back (current);

    const auto result = spoolwane::render::parseRenderOptions (args);

    if (result.options.has_value() == ! result.error.empty())
        fail ("the parser must answer with options or with an error, never both or neither");

    // The argv form sees the same arguments (an embedded NUL ends an argv
    // string, so only compare when there is none).
    bool hasNul = false;
    for (const auto& a : args)
        hasNul = hasNul || a.find ('\0') != std::string::npos;
    if (! hasNul)
    {
        std::vector<const char*> argv { "spoolwane-render" };
        for (const auto& a : args)
            argv.push_back (a.c_str());
        if (! sameResult (result, spoolwane::render::parseRenderOptions (static_cast<int> (argv.size()), argv.data())))
            fail ("the argv and vector forms disagree");
    }

    if (! sameResult (result, spoolwane::render::parseRenderOptions (args)))
        fail ("parsing the same arguments twice gave different results");

    if (! result.options)
        return 0;

    const auto& o = *result.options;
    if (o.blockSize < 1 || o.blockSize > spoolwane::render::kMaxBlockSize)
        fail ("accepted a block size outside 1 to kMaxBlockSize");
    for (const auto& s : o.settings)
        if (s.id.empty() || s.value.empty())
            fail ("accepted a --set with an empty ID or value");
    if (! o.showHelp && ! o.listPresets)
    {
        if (o.demo && (o.outputPath.empty() || ! o.inputPath.empty()))
            fail ("--demo accepted without exactly an output file");
        if (! o.demo && o.rendersAudio() && o.inputPath.empty())
            fail ("accepted an output file without an input");
        if (! o.rendersAudio() && o.saveStatePath.empty())
            fail ("accepted a command line that neither renders nor saves");
    }
    return 0;
}
