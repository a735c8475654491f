/*
 * Keeps pictures at two levels: decoded once per name, and finished per name and size. A request
 * tries the finished list first, then decodes through `picture` and crops and scales through
 * `coverScaled`. Failures are stored at both levels, so a missing picture is looked up only once.
 */
#include "pq/look/BackdropCache.h"

#include "pq/look/Resample.h"

#include <cmath>

namespace pq
{
BackdropCache::BackdropCache (ResourceLookup resourceLookup) : lookup (std::move (resourceLookup)) {}

juce::Image BackdropCache::get (const juce::String& name, int width, int height)
{
    // Oldest first and no reordering: the cache is small, and sizes that are
    // asked for again (a window being dragged back) stay where they were.
    for (const auto& entry : entries)
        if (entry.size.name == name && entry.size.width == width && entry.size.height == height)
            return entry.image;

    // Dropping before the push keeps the list within maxSizes; the front is the oldest because
    // entries are only appended.
    if (entries.size() >= maxSizes)
        entries.erase (entries.begin());

    juce::Image scaled;
    if (width > 0 && height > 0)
        if (const auto& source = picture (name); source.isValid())
            scaled = coverScaled (source, width, height);

    // A null result takes a slot too, so repeating the request returns early.
    entries.push_back ({ { name, width, height }, scaled });
    return scaled;
}

std::vector<BackdropCache::Size> BackdropCache::cachedSizes() const
{
    std::vector<Size> sizes;
    sizes.reserve (entries.size());
    for (const auto& entry : entries)
        sizes.push_back (entry.size);
    return sizes;
}

const juce::Image& BackdropCache::picture (const juce::String& name)
{
    if (const auto found = pictures.find (name); found != pictures.end())
        return found->second;

    // Fewer than five bytes cannot hold any picture format's signature.
    constexpr int minimumBytes = 5;
    juce::Image decoded;
    const auto resource = lookup (name.toRawUTF8());
    if (resource.data != nullptr && resource.size >= minimumBytes)
    {
        ++decodes;
        decoded = juce::ImageFileFormat::loadFrom (resource.data, static_cast<size_t> (resource.size));
    }
    // Map nodes do not move, so the returned reference survives later insertions.
    return pictures.emplace (name, decoded).first->second;
}

juce::Image BackdropCache::coverScaled (const juce::Image& source, int width, int height)
{
    const int pw = source.getWidth();
    const int ph = source.getHeight();
    // The larger ratio lets both sides cover. A 1000 x 500 picture for 400 x 400 gives max (0.4,
    // 0.8) = 0.8, hence a 500 x 500 crop starting at x = 250.
    const double scale = juce::jmax (width / static_cast<double> (pw), height / static_cast<double> (ph));
    const int cropWidth = juce::jmin (pw, static_cast<int> (std::round (width / scale)));
    const int cropHeight = juce::jmin (ph, static_cast<int> (std::round (height / scale)));
    return resampled (source.getClippedImage ({ (pw - cropWidth) / 2, (ph - cropHeight) / 2, cropWidth, cropHeight }),
                      width, height);
}
} // namespace pq
