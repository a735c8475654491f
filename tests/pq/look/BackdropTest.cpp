/*
 * Checks the backdrop picture at several sizes, and the cache that crops, scales and keeps such
 * pictures. The cache tests use a small picture with three colour bands, served by a lookup
 * function that counts its calls, so that colours show which part was cropped and counters show
 * how often data was fetched or decoded. Lookup and decoding happen once per name, while finished
 * images are kept per size, up to a limit, and the oldest is dropped first.
 */
#include "pq/look/Backdrop.h"
#include "pq/look/BackdropCache.h"

#include <gtest/gtest.h>

namespace
{
// Weights the channels by the Rec. 709 factors, applied directly to the stored values without
// linearising them, so the results are only meant for comparison with each other and with the
// limits below. The area must not be empty, since the sum is divided by its width and height.
float meanLuminance (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            sum += 0.2126 * c.getFloatRed() + 0.7152 * c.getFloatGreen() + 0.0722 * c.getFloatBlue();
        }
    return static_cast<float> (sum / area.getWidth() / area.getHeight());
}

TEST (Backdrop, CoversTheRequestedSizeDarkBelowTheTopThird)
{
    for (const auto size : { juce::Point<int> (600, 400), juce::Point<int> (300, 640), juce::Point<int> (1900, 1000) })
    {
        SCOPED_TRACE (size.toString());
        const auto image = pq::getBackdrop (size.x, size.y);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), size.x);
        EXPECT_EQ (image.getHeight(), size.y);

        // The integer division leaves the spare rows to the lower part: 400 rows split into 133
        // and 267.
        const int third = size.y / 3;
        const float top = meanLuminance (image, { 0, 0, size.x, third });
        const float lower = meanLuminance (image, { 0, third, size.x, size.y - third });
        EXPECT_LT (lower, 0.08f) << "top " << top;
        EXPECT_GT (top, 1.5f * lower);
    }
}

TEST (Backdrop, ZeroOrNegativeSizeGivesANullImage)
{
    for (const auto size : { juce::Point<int> (0, 100), juce::Point<int> (100, 0), juce::Point<int> (-4, 30) })
    {
        SCOPED_TRACE (size.toString());
        EXPECT_TRUE (pq::getBackdrop (size.x, size.y).isNull());
    }
}

/** A 200 x 100 picture: red left quarter, green middle half, blue right quarter. */
juce::MemoryBlock bandedPicture()
{
    juce::Image picture (juce::Image::RGB, 200, 100, true);
    {
        // The inner scope ends the Graphics before the picture is encoded, so that all drawing has
        // reached the pixels. PNG is lossless, which lets the tests compare exact colours after
        // decoding.
        juce::Graphics g (picture);
        g.fillAll (juce::Colours::lime);
        g.setColour (juce::Colours::red);
        g.fillRect (0, 0, 50, 100);
        g.setColour (juce::Colours::blue);
        g.fillRect (150, 0, 50, 100);
    }
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (picture, out);
    return out.getMemoryBlock();
}

// The test framework builds a new fixture for each test, so the counters and the cache start empty
// every time. The picture is declared before the cache because the lookup hands out pointers into
// it, and it must outlive them.
class BackdropCacheTest : public ::testing::Test
{
protected:
    juce::MemoryBlock png = bandedPicture();
    int lookups = 0;
    // Four kinds of answer: the full picture, the same data cut to its first 4 bytes, 20 bytes of
    // plain text without the terminator, and for other names a Resource left as constructed.
    pq::BackdropCache cache { [this] (const char* name)
                              {
                                  ++lookups;
                                  pq::BackdropCache::Resource resource;
                                  if (juce::String (name) == "picture_png")
                                      resource = { png.getData(), static_cast<int> (png.getSize()) };
                                  else if (juce::String (name) == "tiny_png")
                                      resource = { png.getData(), 4 };
                                  else if (juce::String (name) == "garbage_bin")
                                      resource = { "not a picture at all", 20 };
                                  return resource;
                              } };

    // Follows the order of cachedSizes, which the tests below expect to run from oldest to newest.
    std::vector<int> cachedWidths() const
    {
        std::vector<int> widths;
        for (const auto& size : cache.cachedSizes())
            widths.push_back (size.width);
        return widths;
    }
};

TEST_F (BackdropCacheTest, CropsAroundTheCentreToCoverTheSize)
{
    // The 200 x 100 source is scaled until it covers the target, then cut evenly on both sides.
    // For 50 x 50 it shrinks to 100 x 50 and loses 25 columns left and right, so only green
    // remains. For 100 x 25 it also shrinks to 100 x 50, but loses rows, so red and blue stay at
    // the ends.
    const struct
    {
        int width, height;
        juce::Colour left, right;
    } cases[] = { { 50, 50, juce::Colours::lime, juce::Colours::lime }, // square: the middle half only
                  { 100, 25, juce::Colours::red, juce::Colours::blue }, // wider: the full width
                  { 400, 200, juce::Colours::red, juce::Colours::blue } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto image = cache.get ("picture_png", c.width, c.height);
        ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (c.width, c.height));
        // Sampled one pixel inside the edge, where blending at the border cannot change the
        // colour.
        EXPECT_EQ (image.getPixelAt (1, c.height / 2).toDisplayString (false), c.left.toDisplayString (false));
        EXPECT_EQ (image.getPixelAt (c.width - 2, c.height / 2).toDisplayString (false), c.right.toDisplayString (false));
    }
    // Three sizes of one name share a single lookup and a single decode.
    EXPECT_EQ (cache.decodeCount(), 1);
    EXPECT_EQ (lookups, 1);
}

TEST_F (BackdropCacheTest, TwentySixthSizeEvictsTheFirst)
{
    for (int w = 1; w <= 26; ++w)
        cache.get ("picture_png", w, 10);

    // Widths 1 to 26 were requested and one had to go, so 2 to 26 remain. The size is asserted
    // first because front and back need a vector that is not empty.
    const auto widths = cachedWidths();
    ASSERT_EQ (widths.size(), pq::BackdropCache::maxSizes);
    EXPECT_EQ (widths.front(), 2);
    EXPECT_EQ (widths.back(), 26);
    EXPECT_EQ (cache.decodeCount(), 1);
}

TEST_F (BackdropCacheTest, AskingForACachedSizeKeepsTheOrder)
{
    for (int w = 1; w <= 25; ++w)
        cache.get ("picture_png", w, 10);
    const auto before = cachedWidths();

    // Eviction goes by age of entry, not by last use: asking again for width 1 does not move it to
    // the back.
    const auto again = cache.get ("picture_png", 1, 10);
    EXPECT_EQ (again.getWidth(), 1);
    EXPECT_EQ (cachedWidths(), before);

    // Still the oldest, so still the first to go.
    cache.get ("picture_png", 26, 10);
    EXPECT_EQ (cachedWidths().front(), 2);
}

TEST_F (BackdropCacheTest, SameSizeComesFromTheCache)
{
    const auto first = cache.get ("picture_png", 120, 80);
    const auto second = cache.get ("picture_png", 120, 80);
    // Equal pointers mean both images share the same pixels, so the second request did not draw
    // anything anew.
    EXPECT_EQ (first.getPixelData(), second.getPixelData());
    EXPECT_EQ (cache.cachedSizes().size(), 1u);
}

TEST_F (BackdropCacheTest, MissingOrUnreadablePicturesGiveNullImagesCachedLikeOthers)
{
    for (const char* name : { "absent_jpg", "tiny_png", "garbage_bin" })
    {
        SCOPED_TRACE (name);
        EXPECT_TRUE (cache.get (name, 64, 32).isNull());
        EXPECT_TRUE (cache.get (name, 16, 8).isNull());
    }
    EXPECT_EQ (lookups, 3); // each name looked up once, then remembered
    EXPECT_EQ (cache.decodeCount(), 1); // only the garbage had enough bytes to try
    // Three names at two sizes each: null images fill entries just as real ones do.
    EXPECT_EQ (cache.cachedSizes().size(), 6u);
}

TEST_F (BackdropCacheTest, ZeroSizeIsCachedWithoutDecoding)
{
    EXPECT_TRUE (cache.get ("picture_png", 0, 0).isNull());
    EXPECT_EQ (cache.decodeCount(), 0);
    EXPECT_EQ (cache.cachedSizes().size(), 1u);
}

// Writes a preview for a person to look at:
// pq_tests --gtest_also_run_disabled_tests --gtest_filter=*Preview*
TEST (Backdrop, DISABLED_Preview)
{
    const auto image = pq::getBackdrop (1100, 700);
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("backdrop-1100x700.png");
    // FileOutputStream continues at the end of an existing file, so without this a second run
    // would append its picture after the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}
} // namespace
