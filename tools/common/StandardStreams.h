#pragma once

// A command-line tool's messages are not its work. A reader that goes away
// (`spoolwane-render in out | head -1`, a closed terminal) must not kill a
// render that is writing its file, and a closed standard stream must not let
// the next file the tool opens take its number, where a message would land
// inside the output.

namespace spoolwane::tools
{
// Call first thing in main(): ignores SIGPIPE (a failed message write then
// just fails) and points any closed standard descriptor at /dev/null.
void protectStandardStreams();
} // namespace spoolwane::tools
