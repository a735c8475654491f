#pragma once

#include "pq/layout/Result.h"
#include "pq/layout/Description.h"

namespace pq::layout::detail
{
/** Lays out a measured node, with all it contains, in `area`, appending its cells,
    sections, column headers, captions and diagnostics to `result`. */
void layOutNode (Result& result, const Node& node, juce::Rectangle<float> area);
} // namespace pq::layout::detail
