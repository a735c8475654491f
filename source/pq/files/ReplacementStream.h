#pragma once

#include <juce_core/juce_core.h>

namespace pq
{
/** The first thing that went wrong while writing a file, kept until someone
    asks: JUCE's writers flush and seek from their destructors, where nothing
    can be returned, so a failure there must be remembered elsewhere. */
struct WriteFailure
{
    int errorNumber = 0; // 0: nothing failed

    void note (int error) noexcept
    {
        if (errorNumber == 0)
            errorNumber = error;
    }
};

/** A buffered output stream onto an open descriptor that does not own it.
    Every write, seek and flush that fails is noted in `failure`, and after the
    first one the stream refuses to write, so no later byte lands at a wrong
    offset. */
class ReplacementStream final : public juce::OutputStream
{
public:
    ReplacementStream (int descriptor, WriteFailure& failure);
    ~ReplacementStream() override;

    void flush() override;
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override { return position; }
    bool write (const void* data, size_t numBytes) override;

private:
    bool flushBuffer();

    // Large enough that an audio writer's blocks go out in few system calls.
    static constexpr size_t kBufferBytes = 1 << 16;

    int fd;
    WriteFailure& failure;
    juce::HeapBlock<char> buffer;
    size_t bufferedBytes = 0;
    juce::int64 position = 0;      // where the next byte goes, buffer included
    juce::int64 bufferStart = 0;   // the file offset of buffer[0]
};
} // namespace pq
