/*
 * Gathers everything a render needs to know before it starts and stops at the first reason against
 * it. The audio part opens the input, resolves the output and picks its format; the state part
 * follows, because it compares its path with the other two. Either part is skipped when the
 * options do not ask for it, leaving its fields in the job at their defaults.
 */
#include "RenderChecks.h"

#include <cstring>

namespace spoolwane::render
{

namespace
{

// A state file holds JUCE's binary state wrapper; anything else already at
// that path (an audio file, a document) is the user's and is not replaced.
bool holdsAStateOrNothing (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() == 0)
        return true;
    char magic[4] {};
    auto stream = file.createInputStream();
    // A file shorter than four bytes, or one that cannot be opened, counts as foreign and is kept.
    return stream != nullptr && stream->read (magic, 4) == 4 && std::memcmp (magic, "VC2!", 4) == 0;
}

} // namespace

juce::File resolve (const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path));
}

std::string checkJob (const RenderOptions& options, CheckedJob& job)
{
    // Bound by reference, so the assignments below fill the caller's job directly.
    auto& [source, output, state, outputFormat] = job;
    if (options.rendersAudio())
    {
        if (auto error = openInput (options, source); ! error.empty())
            return error;
        output.standardOutput = options.outputPath == "-";
        if (! output.standardOutput)
            if (auto error = resolveOutputTarget (resolve (options.outputPath), "output", output); ! error.empty())
                return error;
        // An explicit format wins; otherwise the name as typed decides, not the name a link leads
        // to. Standard output has no name, so without a format the extension is empty and
        // chooseOutputFormat refuses it.
        const auto extension = options.formatExtension.empty() ? output.requested.getFileExtension().toStdString()
                                                               : options.formatExtension;
        if (auto error = chooseOutputFormat (extension, options.bits, options.quality,
                                             options.noDither, outputFormat);
            ! error.empty())
            return error + ": " + output.name();
        // Canonical paths are compared so that a link or a detour through ".." cannot disguise the
        // input. The demo and the two standard streams have no path to compare.
        if (! options.demo && ! output.standardOutput && options.inputPath != "-" && canonicalPath (output.real) == canonicalPath (resolve (options.inputPath)))
            return "output would overwrite the input: " + output.requested.getFullPathName().toStdString();
    }

    if (! options.saveStatePath.empty())
    {
        if (auto error = resolveOutputTarget (resolve (options.saveStatePath), "state file", state); ! error.empty())
            return error;
        // Each comparison below runs only if the other side is a real path: the output must be a
        // file, and the input must be named and not be "-".
        const auto statePath = canonicalPath (state.real);
        // The --state file may be updated: it is read whole before anything is written.
        if ((options.rendersAudio() && ! output.standardOutput && statePath == canonicalPath (output.real))
            || (! options.inputPath.empty() && options.inputPath != "-" && statePath == canonicalPath (resolve (options.inputPath))))
            return "--save-state must name a file of its own: " + state.requested.getFullPathName().toStdString();
        if (! holdsAStateOrNothing (state.real))
            return "--save-state would replace a file that is not a saved state: "
                   + state.requested.getFullPathName().toStdString();
    }
    return {};
}

} // namespace spoolwane::render
