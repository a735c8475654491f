/*
 * Checks that each font function yields the intended embedded face, size and letter spacing, and
 * that unusable font data leads to the default face instead. A table of cases covers the font
 * functions, and further tests look at sharing, at measured glyph widths and at damaged data built
 * byte by byte. In that last path loadTypeface returns null and makeFont accepts the null face.
 */
#include "pq/look/Fonts.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// The font is held as a function, not as a value, because the table is built before the tests run,
// and the faces should be loaded only inside the test that checks them.
struct FaceCase
{
    const char* what;
    std::function<juce::Font()> make;
    const char* family;
    const char* style;
    float height;
    float kerning;
};

class EmbeddedFace : public ::testing::TestWithParam<FaceCase>
{
};

TEST_P (EmbeddedFace, HasItsFamilyStyleAndSize)
{
    const auto& c = GetParam();
    // The framework numbers these cases from 0 to 13, so the label is what tells a reader which
    // one failed.
    SCOPED_TRACE (c.what);
    const auto font = c.make();
    EXPECT_EQ (font.getTypefaceName(), c.family);
    EXPECT_EQ (font.getTypefaceStyle(), c.style);
    // The name in the Font is only what was asked for. The typeface's own name shows which face
    // was really resolved, and the assert keeps the next line from dereferencing null.
    ASSERT_NE (font.getTypefacePtr(), nullptr);
    EXPECT_EQ (font.getTypefacePtr()->getName(), c.family);
    EXPECT_FLOAT_EQ (font.getHeight(), c.height);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), c.kerning);
}

// The expected heights are those of the finished font, not the argument: a wordmark asked for at
// 20 is 0.74 x 20 = 14.8 high and a heading at 10 is 8.6, each with extra spacing. Display weights
// run from 0 to 3, and values outside are clamped, so -2 gives Light and 7 gives SemiBold.
INSTANTIATE_TEST_SUITE_P (
    Fonts, EmbeddedFace,
    ::testing::Values (
        FaceCase { "display 0", [] { return pq::displayFont (12.0f, 0); }, "Sora", "Light", 12.0f, 0.0f },
        FaceCase { "display 1", [] { return pq::displayFont (12.0f, 1); }, "Sora", "Regular", 12.0f, 0.0f },
        FaceCase { "display 2", [] { return pq::displayFont (12.0f, 2); }, "Sora", "Medium", 12.0f, 0.0f },
        FaceCase { "display 3", [] { return pq::displayFont (12.0f, 3); }, "Sora", "SemiBold", 12.0f, 0.0f },
        FaceCase { "display clamps below", [] { return pq::displayFont (9.0f, -2); }, "Sora", "Light", 9.0f, 0.0f },
        FaceCase { "display clamps above", [] { return pq::displayFont (9.0f, 7); }, "Sora", "SemiBold", 9.0f, 0.0f },
        FaceCase { "ui", [] { return pq::uiFont (13.0f); }, "Archivo", "Regular", 13.0f, 0.0f },
        FaceCase { "ui medium", [] { return pq::makeFont (pq::uiMediumTypeface(), 13.0f); }, "Archivo", "Medium", 13.0f, 0.0f },
        FaceCase { "ui italic", [] { return pq::makeFont (pq::uiItalicTypeface(), 13.0f); }, "Archivo", "Italic", 13.0f, 0.0f },
        FaceCase { "wide", [] { return pq::wideFont (20.0f); }, "Archivo Expanded", "SemiBold", 20.0f, 0.0f },
        FaceCase { "mono", [] { return pq::monoFont (11.0f, false); }, "JetBrains Mono", "Regular", 11.0f, 0.0f },
        FaceCase { "mono medium", [] { return pq::monoFont (11.0f, true); }, "JetBrains Mono", "Medium", 11.0f, 0.0f },
        FaceCase { "wordmark", [] { return pq::wordmarkFont (20.0f); }, "Sora", "Light", 0.74f * 20.0f, 0.34f },
        FaceCase { "heading", [] { return pq::headingFont (10.0f); }, "Sora", "SemiBold", 0.86f * 10.0f, 0.24f }));

TEST (Fonts, TypefacesAreMadeOnceAndShared)
{
    // Both returned pointers live until the comparison ends, so two separately created faces could
    // not pass by reusing one address.
    EXPECT_EQ (pq::uiTypeface().get(), pq::uiTypeface().get());
    EXPECT_EQ (pq::monoTypeface (true).get(), pq::monoTypeface (true).get());
    EXPECT_NE (pq::monoTypeface (true).get(), pq::monoTypeface (false).get());
}

TEST (Fonts, GlyphsComeFromTheEmbeddedOutlines)
{
    // Widths only the real faces have: a monospaced face, and a wide cut wider
    // than the regular one of the same family.
    const auto mono = pq::monoFont (20.0f, false);
    EXPECT_FLOAT_EQ (mono.getStringWidthFloat ("iiii"), mono.getStringWidthFloat ("MMMM"));
    // Without this, a face with no glyphs would pass the equality above with 0 on both sides.
    EXPECT_GT (mono.getStringWidthFloat ("MMMM"), 0.0f);
    // Both fonts have height 20, so the difference of at least 15 % comes from the outlines and
    // not from the size.
    EXPECT_GT (pq::wideFont (20.0f).getStringWidthFloat ("SPOOLWANE"),
               1.15f * pq::makeFont (pq::uiMediumTypeface(), 20.0f).getStringWidthFloat ("SPOOLWANE"));
}

// Builds the 12 byte header that opens a TrueType or OpenType file: a four byte tag, then the
// table count as a big-endian 16 bit number, of which only the low byte is written. The remaining
// search fields stay zero. The tag is copied by length because it may contain zero bytes.
std::vector<char> sfntHeader (const char* tag, int numTables)
{
    std::vector<char> bytes (12, 0);
    std::copy (tag, tag + 4, bytes.begin());
    bytes[5] = static_cast<char> (numTables);
    return bytes;
}

// Appends one 16 byte directory record: tag, a checksum left at zero, then offset and length in
// big-endian order. The header's count is not updated, so callers must pass sfntHeader the number
// of records they will add, and add them before any table data.
void addTable (std::vector<char>& bytes, const char* tag, juce::uint32 offset, juce::uint32 length)
{
    const char record[16] = { tag[0], tag[1], tag[2], tag[3], 0, 0, 0, 0,
                              static_cast<char> (offset >> 24), static_cast<char> (offset >> 16),
                              static_cast<char> (offset >> 8), static_cast<char> (offset),
                              static_cast<char> (length >> 24), static_cast<char> (length >> 16),
                              static_cast<char> (length >> 8), static_cast<char> (length) };
    bytes.insert (bytes.end(), record, record + 16);
}

TEST (Fonts, DataThatIsNotAFontFallsBackToTheDefaultFaceAtTheSameHeight)
{
    std::vector<char> noise (4000);
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    juce::Random random (7);
    for (auto& b : noise)
        b = static_cast<char> (random.nextInt (256));

    // Header and four records take 12 + 4 x 16 = 76 bytes, so offset 76 is exactly where the data
    // ends, and 4000 bytes from there cannot exist.
    auto truncated = sfntHeader ("true", 4);
    for (const char* tag : { "cmap", "head", "hhea", "name" })
        addTable (truncated, tag, 76, 4000); // tables run past the end of the data

    // Here the one table does fit: 12 + 16 = 28 is its offset, and growing the data to 32 supplies
    // its 4 bytes. What makes this font unusable is the tables it lacks, not a wrong range.
    auto incomplete = sfntHeader ("\0\1\0\0", 1);
    addTable (incomplete, "head", 28, 4);
    incomplete.resize (32, 0);

    const struct
    {
        const char* what;
        std::vector<char> bytes;
    } cases[] = { { "empty", {} }, { "shorter than a header", { 'O', 'T', 'T', 'O' } }, { "noise", noise },
                  { "tables past the end", truncated }, { "no cmap or name table", incomplete } };

    const juce::Font defaultFont (17.0f, juce::Font::bold);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The data pointer of an empty vector is unspecified, so null is passed explicitly to make
        // this case the same everywhere.
        const auto face = pq::loadTypeface (c.bytes.empty() ? nullptr : c.bytes.data(), c.bytes.size());
        EXPECT_EQ (face, nullptr);
        // The bold flag has to survive the fallback too, along with the height.
        const auto font = pq::makeFont (face, 17.0f, juce::Font::bold);
        EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
        EXPECT_EQ (font.getTypefaceName(), defaultFont.getTypefaceName());
        EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);
        EXPECT_TRUE (font.isBold());
    }
}

// Writes a specimen of every face for a person to look at:
// pq_tests --gtest_also_run_disabled_tests --gtest_filter=*Preview*
TEST (Fonts, DISABLED_Preview)
{
    const std::pair<const char*, juce::Font> faces[] = {
        { "Sora Light 0123", pq::displayFont (22.0f, 0) },       { "Sora Regular 0123", pq::displayFont (22.0f, 1) },
        { "Sora Medium 0123", pq::displayFont (22.0f, 2) },      { "Sora SemiBold 0123", pq::displayFont (22.0f, 3) },
        { "Archivo Regular 0123", pq::uiFont (22.0f) },          { "Archivo Medium", pq::makeFont (pq::uiMediumTypeface(), 22.0f) },
        { "Archivo Italic", pq::makeFont (pq::uiItalicTypeface(), 22.0f) }, { "ARCHIVO EXPANDED", pq::wideFont (22.0f) },
        { "JetBrains Mono -12.5 dB", pq::monoFont (22.0f, false) }, { "JetBrains Mono Medium 440 Hz", pq::monoFont (22.0f, true) },
        { "CORVALE AUDIO", pq::wordmarkFont (30.0f) },             { "WOW AND FLUTTER", pq::headingFont (22.0f) },
    };
    // Each face gets a line of 32, with 8 of margin above and below: 12 x 32 + 16 = 400 high. A
    // new entry in the list makes the image taller by itself.
    juce::Image image (juce::Image::ARGB, 520, 32 * static_cast<int> (std::size (faces)) + 16, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff0c0d10));
        g.setColour (juce::Colour (0xfff3e7d8));
        int y = 8;
        for (const auto& [text, font] : faces)
        {
            g.setFont (font);
            g.drawText (text, 12, y, 500, 32, juce::Justification::centredLeft, false);
            y += 32;
        }
    }
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("fonts.png");
    // An old file has to go first, because the stream would otherwise write after its existing
    // content.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}
} // namespace
