#pragma once

// libsndfile's virtual I/O onto a pq::ReplacementFile: the encoder writes,
// seeks back to finish its headers and reads them again, all into the
// temporary file, so an output still replaces its target only when complete
// and on the disk, and every failed write keeps the system's reason.

#include "pq/files/ReplacementFile.h"

#include <sndfile.h>

#include <memory>

namespace spoolwane::render
{

class ReplacementSoundIo
{
public:
    explicit ReplacementSoundIo (pq::ReplacementFile& file);

    // The callbacks, with `this` as their user data.
    static SF_VIRTUAL_IO& callbacks();

    sf_count_t length() const noexcept { return end; }

    // Flushes and closes the stream, which commit() needs gone first.
    void finish();

private:
    sf_count_t seek (sf_count_t offset, int whence);
    sf_count_t read (void* dest, sf_count_t count);
    sf_count_t write (const void* data, sf_count_t count);

    pq::ReplacementFile& file;
    std::unique_ptr<juce::OutputStream> stream;
    sf_count_t position = 0;
    sf_count_t end = 0; // the file's length: the furthest byte written
};

} // namespace spoolwane::render
