#pragma once

// One run of spoolwane-snapshot: every check first, then the picture,
// written atomically (nothing at all is written on an error).

#include "SnapshotOptions.h"

#include <string>

namespace spoolwane::snapshot
{

struct JobResult
{
    std::string error;   // empty on success; one line otherwise
    std::string summary; // what was written, for the user
};

// Needs a JUCE message manager on the calling thread (processors and
// editors expect one); no window and no display.
JobResult runSnapshotJob (const SnapshotOptions& options);

} // namespace spoolwane::snapshot
