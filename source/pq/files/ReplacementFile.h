#pragma once

#include "pq/files/ReplacementStream.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace pq
{
/** A new version of a file, written beside it and put in its place only when
    it is complete and on the disk, so a full disk, a size limit, a crash or a
    kill never leaves the old file damaged or half a new one in its place.

    Where the system allows, the temporary file has no name until it is
    complete (Linux's O_TMPFILE); elsewhere it is a hidden ".<name>.partial-XXXXXX"
    beside the target. The replacement keeps the replaced file's permission
    bits, and its owner and group where the process may set them; a target the
    user may not write is refused, as cp refuses it. A symbolic link is
    followed: the file it points to is replaced.

    Every failure carries the system's reason ("No space left on device",
    "File too large", "Permission denied"). Not for the audio thread. */
class ReplacementFile
{
public:
    explicit ReplacementFile (const juce::File& target);
    ~ReplacementFile(); // an uncommitted temporary is removed

    /** Checks the target and creates the temporary file. */
    juce::Result open();

    /** A stream onto the temporary file, for writers that own their stream.
        Any failure of it is reported by commit(); it must be destroyed first. */
    std::unique_ptr<juce::OutputStream> createStream();

    /** Reads back bytes already written (and flushed) to the temporary file. */
    juce::Result readBack (juce::int64 offset, void* dest, size_t numBytes);

    /** The temporary's path while it has one; empty while it has none. */
    juce::String getTemporaryPath() const { return temporaryPath; }

    /** Puts the complete file in place of the target, or removes it and says why. */
    juce::Result commit();

    /** Gives up: removes the temporary file. The result names the failed
        write when one failed, else `reason`. */
    juce::Result abandon (const juce::String& reason);

    /** The whole of `data` in place of `target`, in one go. */
    static juce::Result replaceWithData (const juce::File& target, const void* data, size_t numBytes);

    /** True when `file` exists and the user may not write it (as the system
        judges it for this process). */
    static bool isReadOnly (const juce::File& file);

private:
    juce::Result fail (int errorNumber);
    juce::Result failWith (const juce::String& reason);
    juce::Result linkIntoPlace();
    void keepOwnerAndMode();
    void discard();

    juce::File target;
    juce::String temporaryPath;
    int fd = -1;
    bool targetExisted = false;
    int targetMode = 0;
    unsigned int targetOwner = 0, targetGroup = 0;
    WriteFailure failure;
};
} // namespace pq
