/*
 * Draws a component into an image, and encodes an image as PNG through a replacement file that is
 * committed only if encoding succeeds.
 */
#include "pq/look/Snapshot.h"

#include "pq/files/ReplacementFile.h"

namespace pq
{
juce::Image renderSnapshot (juce::Component& component, float scale)
{
    const auto bounds = component.getLocalBounds();
    // Written as a negation so that a NaN scale is refused too.
    if (bounds.isEmpty() || ! (scale > 0.0f))
        return {};

    return component.createComponentSnapshot (bounds, true, scale);
}

juce::Result writePng (const juce::Image& image, const juce::File& file)
{
    if (! image.isValid())
        return juce::Result::fail ("the picture is empty");
    if (auto folder = file.getParentDirectory().createDirectory(); folder.failed())
        return folder;

    ReplacementFile replacement (file);
    if (auto opened = replacement.open(); opened.failed())
        return opened;
    // The inner scope destroys the stream before the replacement is committed or abandoned.
    bool encoded = false;
    {
        const auto stream = replacement.createStream();
        encoded = juce::PNGImageFormat().writeImageToStream (image, *stream);
    }
    return encoded ? replacement.commit() : replacement.abandon ("the PNG encoder failed");
}
} // namespace pq
