#include "BackdropArtwork.h"
#include "CapArtwork.h"

#include "pq/files/ReplacementFile.h"

#include <iostream>

// spoolwane-artwork [output.jpg]: writes the 1536 x 1024 backdrop picture.
// The picture is embedded as JPEG; a .png name writes a lossless preview.
// spoolwane-artwork --cap SIZE output.png: writes the knob cap at SIZE pixels.
namespace
{
int writePicture (const juce::Image& picture, const juce::File& target)
{
    // Quality 0.9 keeps the backdrop's grain from turning into blocks while the file stays small.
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

juce::File inWorkingDirectory (const juce::String& name)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (name);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc > 1 && juce::String (argv[1]) == "--cap")
    {
        const auto size = argc > 2 ? juce::String (argv[2]).getIntValue() : 0;
        if (argc != 4 || size < 16 || size > 2048 || ! juce::String (argv[3]).endsWithIgnoreCase (".png"))
        {
            std::cerr << "usage: spoolwane-artwork --cap SIZE OUTPUT.png (SIZE 16 to 2048)\n";
            return 2;
        }
        constexpr juce::int64 capSeed = 0x0ca95eed;
        return writePicture (artwork::paintKnobCap (size, capSeed), inWorkingDirectory (argv[3]));
    }

    constexpr int width = 1536;
    constexpr int height = 1024;
    constexpr juce::int64 seed = 0x5b001a4e;
    return writePicture (artwork::paintBackdrop (width, height, seed),
                         inWorkingDirectory (argc > 1 ? juce::String (argv[1]) : juce::String ("backdrop.jpg")));
}
