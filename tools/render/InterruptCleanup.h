#pragma once

// Ctrl-C (or a plain kill) during a render must not leave a half-written
// temporary file beside the output. The renderer names the temporary files it
// is writing; a signal handler removes them and exits with the usual code.

#include <string>

namespace spoolwane::render
{

// Installs the SIGINT/SIGTERM/SIGHUP handlers. Call once, before any render.
void installInterruptCleanup();

// The temporary files being written; at most two (audio and state). Each
// slot is cleared again once its file is renamed into place or removed.
enum class TemporarySlot { audio, state };
void registerTemporary (TemporarySlot slot, const std::string& path);
void forgetTemporary (TemporarySlot slot);

} // namespace spoolwane::render
