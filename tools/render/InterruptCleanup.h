#pragma once

// Ctrl-C (or a plain kill) during a render must not leave a half-written
// temporary file beside the output. The renderer names the temporary files it
// is writing; a signal handler removes them and exits with the usual code.
// Finished outputs are already in place and stay.

#include <string>

namespace spoolwane::render
{

// Installs the SIGINT/SIGTERM/SIGHUP handlers. Call once, before any render.
void installInterruptCleanup();

// The temporary files being written: an audio file and a state file per
// worker thread. Each slot is cleared again once its file is renamed into
// place or removed.
enum class TemporarySlot { audio, state };
void registerTemporary (TemporarySlot slot, const std::string& path);
void forgetTemporary (TemporarySlot slot);

// Which worker's slots the calling thread uses (0, the default, for a single
// render); from 0 to kMaxJobs - 1.
void useWorkerSlots (int worker);

} // namespace spoolwane::render
