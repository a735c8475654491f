#include "pq/look/Backdrop.h"

// Placeholder body: no picture yet.
namespace pq
{
juce::Image getBackdrop (int, int) { return {}; }
} // namespace pq
