#include "OutputFormat.h"

#include <cstring>

namespace spoolwane::render
{

namespace
{

constexpr int kIntegerBitDepth = 24;
constexpr int kFloatBitDepth = 32; // JUCE writes 32-bit WAV as IEEE float
// About 192 kbit/s for stereo: transparent for most material, a quarter of FLAC's size.
constexpr const char* kOggQuality = "192 kbps";

} // namespace

std::string chooseOutputFormat (const juce::File& file, bool floatOutput, OutputFormat& result)
{
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension == ".wav")
    {
        result.format = std::make_unique<juce::WavAudioFormat>();
        result.bitsPerSample = floatOutput ? kFloatBitDepth : kIntegerBitDepth;
        result.clips = ! floatOutput;
        result.floatWav = floatOutput;
        result.description = floatOutput ? "WAV, 32-bit float" : "WAV, 24-bit";
        return {};
    }

    if (extension == ".aif" || extension == ".aiff")
    {
        result.format = std::make_unique<juce::AiffAudioFormat>();
        result.description = "AIFF, 24-bit";
    }
    else if (extension == ".flac")
    {
        result.format = std::make_unique<juce::FlacAudioFormat>();
        result.description = "FLAC, 24-bit";
    }
    else if (extension == ".ogg")
    {
        result.format = std::make_unique<juce::OggVorbisAudioFormat>();
        result.bitsPerSample = kFloatBitDepth;
        result.qualityIndex = juce::jmax (0, result.format->getQualityOptions().indexOf (kOggQuality));
        result.description = std::string ("Ogg Vorbis, ") + kOggQuality;
    }
    else
        return "unknown output format '" + extension.toStdString() + "' (use .wav, .aif, .aiff, .flac or .ogg): "
               + file.getFullPathName().toStdString();

    if (floatOutput)
        return "--float needs a .wav output (" + result.description.substr (0, result.description.find (',')) + " holds no float samples): "
               + file.getFullPathName().toStdString();
    return {};
}

std::unique_ptr<juce::AudioFormatWriter> createWriter (const OutputFormat& chosen, std::unique_ptr<juce::OutputStream>& stream,
                                                       double sampleRateHz)
{
    std::unique_ptr<juce::AudioFormatWriter> writer (chosen.format->createWriterFor (
        stream.get(), sampleRateHz, juce::AudioChannelSet::stereo(), chosen.bitsPerSample, {}, chosen.qualityIndex));
    if (writer != nullptr)
        stream.release(); // the writer owns it now
    return writer;
}

std::string makeFloatWavExtensible (pq::ReplacementFile& wavFile)
{
    // JUCE's layout: "RIFF" size "WAVE", "JUNK" of 52 bytes, "fmt " of 16 bytes.
    constexpr int junkAt = 12, plainFmtAt = junkAt + 8 + 52, headerEnd = plainFmtAt + 8 + 16;
    constexpr int newJunkBytes = 28, newFmtAt = junkAt + 8 + newJunkBytes, extensibleFmtBytes = 40;
    static_assert (newFmtAt + 8 + extensibleFmtBytes == headerEnd, "the header keeps its size");

    juce::MemoryBlock header (headerEnd);
    if (auto read = wavFile.readBack (0, header.getData(), (size_t) headerEnd); read.failed())
        return read.getErrorMessage().toStdString();
    const auto* bytes = static_cast<const char*> (header.getData());
    const auto le16 = [bytes] (int at) { return (int) juce::ByteOrder::littleEndianShort (bytes + at); };
    const auto le32 = [bytes] (int at) { return (int) juce::ByteOrder::littleEndianInt (bytes + at); };
    if (std::memcmp (bytes + junkAt, "JUNK", 4) != 0 || le32 (junkAt + 4) != 52
        || std::memcmp (bytes + plainFmtAt, "fmt ", 4) != 0 || le32 (plainFmtAt + 4) != 16 || le16 (plainFmtAt + 8) != 3)
        return "the float WAV header is not laid out as expected";

    juce::MemoryOutputStream out;
    out.write ("JUNK", 4);
    out.writeInt (newJunkBytes);
    out.writeRepeatedByte (0, newJunkBytes);
    out.write ("fmt ", 4);
    out.writeInt (extensibleFmtBytes);
    out.writeShort ((short) 0xfffe);                  // WAVE_FORMAT_EXTENSIBLE
    out.write (bytes + plainFmtAt + 10, 14);          // channels, rate, bytes per second, block align, bits
    out.writeShort (22);                              // size of the extension
    out.writeShort ((short) le16 (plainFmtAt + 22));  // valid bits per sample
    out.writeInt (3);                                 // front left | front right
    const unsigned char ieeeFloat[16] = { 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                          0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
    out.write (ieeeFloat, sizeof (ieeeFloat));
    jassert ((int) out.getDataSize() == headerEnd - junkAt);

    // A failed seek or write is noted by the stream and reported when the
    // file is committed.
    const auto file = wavFile.createStream();
    if (file->setPosition (junkAt))
        file->write (out.getData(), out.getDataSize());
    return {};
}

} // namespace spoolwane::render
