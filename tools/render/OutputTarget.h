#pragma once

// Where a render or a saved state may be written. Output goes to a temporary
// file beside the real target and is renamed over it, so the target must be
// something a rename may replace: a regular file or nothing yet. A symbolic
// link is followed, and the file it points to is what gets replaced.

#include <juce_core/juce_core.h>

#include <string>

namespace spoolwane::render
{

struct OutputTarget
{
    juce::File requested; // as the user named it
    juce::File real;      // after following symbolic links; the file that is replaced
    bool standardOutput = false; // "-": the file goes to standard output, whole, once complete

    std::string name() const { return standardOutput ? "standard output" : requested.getFullPathName().toStdString(); }
};

// Fills `target` and returns an empty string, or returns a one-line reason
// why nothing may be written there. `what` names the file in the message.
std::string resolveOutputTarget (const juce::File& requested, const char* what, OutputTarget& target);

// The path with every symbolic link and ".." resolved, so two spellings of the
// same file compare equal. A file that does not exist yet resolves through its folder.
std::string canonicalPath (const juce::File& file);

} // namespace spoolwane::render
