#pragma once

// Which files a batch renders and where each goes: inputs are files or
// folders (walked recursively for the extensions the renderer reads); each
// output keeps its path relative to the input folder under --out-dir, with
// the extension --format names or the input's own.

#include "RenderOptions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace spoolwane::render
{

struct BatchJob
{
    std::string input;
    std::string output;
    std::string relative; // "drums/kick.wav": what the output keeps and --seed per-file hashes
    std::uint32_t seed = 0; // from `relative`, for --seed per-file
};

// Fills `jobs` in a stable order (inputs as given, each folder sorted) and
// returns an empty string, or a one-line reason nothing can start (an input
// that is missing, two inputs that would write the same output).
std::string planBatch (const RenderOptions& options, std::vector<BatchJob>& jobs);

// The seed --seed per-file gives the file at `relative`: the same path gives
// the same seed on every machine, and it fits --seed N to render one again.
std::uint32_t seedForPath (const std::string& relative);

} // namespace spoolwane::render
