#pragma once

#include <juce_core/juce_core.h>

// The few descriptor calls a file written in place of another needs, with
// every partial write, interruption and failure handled, so the callers can
// trust a zero. Each returns 0 or the system's error number.
namespace pq::fdio
{
int writeFully (int fd, const void* data, size_t numBytes, juce::int64 offset);
int readFully (int fd, void* dest, size_t numBytes, juce::int64 offset);
// Data and size on the disk, not only in the system's cache.
int syncToDisk (int fd);
int closeDescriptor (int fd);
// The system's own words for an error number, e.g. "No space left on device".
juce::String describeError (int errorNumber);
} // namespace pq::fdio
