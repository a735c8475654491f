#pragma once

// The render's checks: every path, the input and the output format, all
// before the first byte is written anywhere.

#include "InputSource.h"
#include "OutputFormat.h"
#include "OutputTarget.h"
#include "RenderOptions.h"

#include <juce_core/juce_core.h>

#include <string>

namespace spoolwane::render
{

// Everything the checks found; nothing is written before all of them pass.
struct CheckedJob
{
    InputSource source;
    OutputTarget output, state;
    OutputFormat outputFormat;
};

// A path as typed, against the current directory.
juce::File resolve (const std::string& path);

// Opens the input and resolves the output and state targets; an empty string
// when the job may run, else a one-line reason.
std::string checkJob (const RenderOptions& options, CheckedJob& job);

} // namespace spoolwane::render
