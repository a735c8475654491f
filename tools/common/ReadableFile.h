#pragma once

// Why a file the user named cannot be read, in the system's words, found
// before anything is written: a missing file, one the user may not read, a
// folder given where a file belongs, or a folder on the way that may not be
// searched.

#include <string>

namespace spoolwane::tools
{
// An empty string when `path` opens for reading as a file; otherwise one line,
// "<what> file not found: <path>" when nothing is there ("state file" stays
// "state file"), else
// "cannot open <what> <path>: <reason>" (e.g. "Permission denied",
// "Is a directory").
std::string whyUnreadable (const std::string& path, const char* what);
} // namespace spoolwane::tools
