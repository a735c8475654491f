#pragma once

#include "pq/layout/Result.h"
#include "pq/layout/Description.h"

namespace pq::layout
{
/** Writes the natural width, height (and column width) of `node` and all its descendants. */
void measure (Node& node);

/** Measures and lays out the whole description. A pure function: it creates no
    components and reports layout problems in Result::errors instead of failing. */
Result compute (Spec spec);
} // namespace pq::layout
