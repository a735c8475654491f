/*
 * Gathers small writes in a buffer and puts them at explicit file offsets through the descriptor.
 * The first error lands in the WriteFailure shared with the owner, and from then on writes, seeks
 * and flushes send nothing more.
 */
#include "pq/files/ReplacementStream.h"

#include "pq/files/FileDescriptorIo.h"

#include <cerrno>
#include <cstring>

namespace pq
{
ReplacementStream::ReplacementStream (int descriptor, WriteFailure& failureToNote)
    : fd (descriptor), failure (failureToNote), buffer (kBufferBytes)
{
}

ReplacementStream::~ReplacementStream()
{
    // The result can be dropped because any error is already in `failure`, which must therefore
    // outlive the stream.
    flushBuffer();
}

bool ReplacementStream::flushBuffer()
{
    if (failure.errorNumber != 0)
        return false;
    if (bufferedBytes > 0)
        failure.note (fdio::writeFully (fd, buffer.get(), bufferedBytes, bufferStart));
    bufferStart += (juce::int64) bufferedBytes;
    bufferedBytes = 0;
    return failure.errorNumber == 0;
}

void ReplacementStream::flush()
{
    flushBuffer();
}

bool ReplacementStream::setPosition (juce::int64 newPosition)
{
    if (! flushBuffer())
        return false;
    if (newPosition < 0)
    {
        failure.note (EINVAL);
        return false;
    }
    // The buffer is empty here, so both offsets can jump together.
    position = bufferStart = newPosition;
    return true;
}

bool ReplacementStream::write (const void* data, size_t numBytes)
{
    if (failure.errorNumber != 0)
        return false;
    // With 60000 bytes waiting, 10000 more would pass 65536, so the buffer goes out first and the
    // 10000 start a fresh one. A block of 65536 or more skips the buffer.
    if (bufferedBytes + numBytes > kBufferBytes)
    {
        if (! flushBuffer())
            return false;
        if (numBytes >= kBufferBytes)
        {
            failure.note (fdio::writeFully (fd, data, numBytes, bufferStart));
            if (failure.errorNumber != 0)
                return false;
            bufferStart += (juce::int64) numBytes;
            position = bufferStart;
            return true;
        }
    }
    std::memcpy (buffer.get() + bufferedBytes, data, numBytes);
    bufferedBytes += numBytes;
    position += (juce::int64) numBytes;
    return true;
}
} // namespace pq
