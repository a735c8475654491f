#include "pq/look/Snapshot.h"

namespace pq
{
juce::Image renderSnapshot (juce::Component& component, float scale)
{
    const auto bounds = component.getLocalBounds();
    if (bounds.isEmpty() || ! (scale > 0.0f))
        return {};

    return component.createComponentSnapshot (bounds, true, scale);
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    if (! image.isValid() || ! file.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temp (file);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk())
            return false;

        juce::PNGImageFormat png;
        if (! png.writeImageToStream (image, out))
            return false;

        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace pq
