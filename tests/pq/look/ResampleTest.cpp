/*
 * Checks that the pixels pq::resampled returns depend on its source and size, not on what the
 * memory held before. A colour gradient without alpha is the source. Before each resize the heap
 * is filled with a known byte and released, so a result buffer left partly unwritten is likely to
 * show that byte. The same resize runs over three different bytes and the pictures are compared
 * pixel by pixel.
 */
#include "pq/look/Resample.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// The casts to uint8 wrap past 255: red is 250 at x = 30 and 1 at x = 31, so the 61-pixel-wide
// source holds a hard edge as well as slopes.
juce::Image gradientWithoutAlpha (int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (40 + 7 * x), (juce::uint8) (90 + 5 * y), (juce::uint8) 120));
    return image;
}

// Leaves freed blocks of about an image's size behind, filled with `pattern`,
// for the next allocations of that size to reuse.
void dirtyTheHeap (size_t bytes, unsigned char pattern)
{
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i)
    {
        blocks.push_back (std::malloc (bytes));
        std::memset (blocks.back(), pattern, bytes);
    }
    // Freed only once all 64 are filled. Freeing inside the first loop could hand the same block
    // back each time and dirty just that one.
    for (auto* block : blocks)
        std::free (block);
}

juce::Image resampledOnDirtyHeap (const juce::Image& source, int width, int height, unsigned char pattern)
{
    // Three bytes a pixel, each row rounded up to a multiple of four: 15 pixels are 45 bytes,
    // padded to 48, and nine rows make 432.
    const auto bytes = (size_t) ((3 * width + 3) & ~3) * (size_t) height;
    dirtyTheHeap (bytes, pattern);
    return pq::resampled (source, width, height);
}

struct ResampleCase
{
    int fromWidth, fromHeight, toWidth, toHeight;
};

class ResampleWithoutAlpha : public ::testing::TestWithParam<ResampleCase>
{
};

TEST_P (ResampleWithoutAlpha, GivesTheSamePictureWhateverTheMemoryHeld)
{
    const auto c = GetParam();
    const auto source = gradientWithoutAlpha (c.fromWidth, c.fromHeight);
    const auto onOnes = resampledOnDirtyHeap (source, c.toWidth, c.toHeight, 0xff);
    const auto onZeros = resampledOnDirtyHeap (source, c.toWidth, c.toHeight, 0x00);
    const auto onPattern = resampledOnDirtyHeap (source, c.toWidth, c.toHeight, 0xa5);

    // The sizes must hold before the loops below read pixels up to them.
    ASSERT_EQ (onOnes.getWidth(), c.toWidth);
    ASSERT_EQ (onOnes.getHeight(), c.toHeight);
    for (int y = 0; y < c.toHeight; ++y)
        for (int x = 0; x < c.toWidth; ++x)
        {
            SCOPED_TRACE (juce::String (x) + ", " + juce::String (y));
            EXPECT_EQ (onOnes.getPixelAt (x, y).getARGB(), onZeros.getPixelAt (x, y).getARGB());
            EXPECT_EQ (onOnes.getPixelAt (x, y).getARGB(), onPattern.getPixelAt (x, y).getARGB());
        }
}

// Down by a ratio with no whole pixel at the edges, down past a half (halved
// first), and up.
INSTANTIATE_TEST_SUITE_P (Sizes, ResampleWithoutAlpha,
                          ::testing::Values (ResampleCase { 23, 13, 15, 9 }, ResampleCase { 61, 37, 17, 11 },
                                             ResampleCase { 9, 7, 20, 13 }));

TEST (Resample, KeepsThePictureWhenTheSizeIsAlreadyRight)
{
    const auto source = gradientWithoutAlpha (12, 8);
    const auto same = pq::resampled (source, 12, 8);
    // Compares the shared pixel object, not the colours: the result must be the source's own
    // picture, not a copy of it.
    EXPECT_EQ (same.getPixelData(), source.getPixelData());
}
} // namespace
