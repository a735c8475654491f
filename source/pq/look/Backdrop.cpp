/*
 * Serves the backdrop from one function-local cache, built on the first call and shared by later
 * ones, with the embedded resources as its source.
 */
#include "pq/look/Backdrop.h"

#include "pq/look/BackdropCache.h"

#include "PqResources.h"

namespace pq
{
juce::Image getBackdrop (int width, int height)
{
    static BackdropCache cache ([] (const char* name)
    {
        BackdropCache::Resource resource;
        resource.data = pq_resources::getNamedResource (name, resource.size);
        return resource;
    });
    return cache.get ("backdrop_jpg", width, height);
}
} // namespace pq
