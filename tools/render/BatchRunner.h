#pragma once

// Renders a batch (--out-dir) on up to --jobs threads of one process, each
// file exactly as a render of its own would write it. A file that fails is
// reported and the others go on; the run ends with a summary. Progress is one
// line on a terminal (standard error) and a line per file otherwise
// (standard output); --quiet keeps both back.

#include "RenderOptions.h"

namespace spoolwane::render
{

// Returns the exit code: 0 when every file was rendered or skipped, 1 when
// any failed or nothing could start. Needs a JUCE message manager.
int runBatch (const RenderOptions& options);

} // namespace spoolwane::render
