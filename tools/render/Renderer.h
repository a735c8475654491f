#pragma once

// Runs one render job: checks every path, configures the processor, streams
// the input through it block by block like a host, and writes the result
// atomically (temporary file next to the target, renamed on success).

#include "RenderOptions.h"

#include <functional>
#include <string>

namespace spoolwane::render
{

struct RenderResult
{
    std::string error;   // empty on success; one line otherwise
    std::string summary; // what was written, for the user
    std::string warning; // one line for standard error when the render succeeded with a caveat
    std::string hint;    // one line for standard error: how the render might be better
};

// Called with the fraction done (0..1) while rendering.
using ProgressCallback = std::function<void (double)>;

// Renders, lists presets or saves a state as `options` ask. Needs a JUCE
// message manager on the calling thread (processors expect one).
RenderResult runRenderJob (const RenderOptions& options, const ProgressCallback& progress);

} // namespace spoolwane::render
