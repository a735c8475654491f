#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>
#include <vector>

namespace pq
{
/** Pictures from embedded resources, cropped and scaled to cover a requested
    size, kept per (name, size). Each picture is decoded once; at most
    `maxSizes` scaled versions are kept, the oldest dropped first. Message
    thread only. */
class BackdropCache
{
public:
    struct Resource
    {
        const void* data = nullptr;
        int size = 0;
    };
    /** Finds a resource's bytes by name; {nullptr, 0} when there is none. */
    using ResourceLookup = std::function<Resource (const char* name)>;

    struct Size
    {
        juce::String name;
        int width = 0;
        int height = 0;
    };

    static constexpr size_t maxSizes = 25;

    explicit BackdropCache (ResourceLookup lookup);

    /** The named picture cropped to the aspect of width x height around its centre
        and scaled to exactly that size; null for a zero or negative size or a
        picture that is missing or cannot be decoded. */
    juce::Image get (const juce::String& name, int width, int height);

    /** The cached sizes, oldest first. */
    std::vector<Size> cachedSizes() const;

    /** How many times a picture was decoded from its resource bytes. */
    int decodeCount() const { return decodes; }

private:
    struct Entry
    {
        Size size;
        juce::Image image;
    };

    const juce::Image& picture (const juce::String& name);
    static juce::Image coverScaled (const juce::Image& source, int width, int height);

    ResourceLookup lookup;
    std::vector<Entry> entries;
    std::map<juce::String, juce::Image> pictures;
    int decodes = 0;
};
} // namespace pq
