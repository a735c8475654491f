#pragma once

#include "pq/layout/Result.h"

namespace pq::layout
{
/** An editor laid out by pq::layout: it keeps the Result it computed and shares it
    with whoever needs the cells (the section dice, the base editor). */
class Editor
{
public:
    virtual ~Editor() = default;
    virtual const Result& getLayout() const = 0;
};
} // namespace pq::layout
