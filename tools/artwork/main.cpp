#include "BackdropArtwork.h"

#include "pq/files/ReplacementFile.h"

#include <iostream>

// spoolwane-artwork [output.jpg]: writes the 1536 x 1024 backdrop picture.
// The picture is embedded as JPEG; a .png name writes a lossless preview.
int main (int argc, char* argv[])
{
    const juce::File target = juce::File::getCurrentWorkingDirectory().getChildFile (
        argc > 1 ? juce::String (argv[1]) : juce::String ("backdrop.jpg"));

    constexpr int width = 1536;
    constexpr int height = 1024;
    constexpr juce::int64 seed = 0x5b001a4e;
    const auto picture = artwork::paintBackdrop (width, height, seed);

    // Quality 0.9 keeps the grain from turning into blocks while the file stays small.
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.9f);
    juce::PNGImageFormat png;
    juce::ImageFileFormat& format = target.hasFileExtension ("png") ? static_cast<juce::ImageFileFormat&> (png) : jpeg;
    // Encoded in memory first: JUCE's JPEG encoder goes wrong when its stream
    // refuses a write. The committed picture stays as it is unless the new
    // one is complete.
    juce::MemoryOutputStream encoded;
    if (! format.writeImageToStream (picture, encoded))
    {
        std::cerr << "cannot encode " << target.getFullPathName() << "\n";
        return 1;
    }
    const auto result = pq::ReplacementFile::replaceWithData (target, encoded.getData(), encoded.getDataSize());
    if (result.failed())
    {
        std::cerr << "cannot write " << target.getFullPathName() << ": " << result.getErrorMessage() << "\n";
        return 1;
    }
    std::cout << "wrote " << target.getFullPathName() << "\n";
    return 0;
}
