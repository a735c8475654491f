#pragma once

#include "pq/layout/Compute.h"

#include <gtest/gtest.h>

namespace layout_test
{
using namespace pq::layout;

struct ExpectedCell
{
    const char* name;
    float x, y, w, h;
};

inline void expectCells (const Result& result, std::initializer_list<ExpectedCell> expected)
{
    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.name);
        const auto* cell = result.find (e.name);
        ASSERT_NE (cell, nullptr);
        EXPECT_FLOAT_EQ (cell->bounds.getX(), e.x);
        EXPECT_FLOAT_EQ (cell->bounds.getY(), e.y);
        EXPECT_FLOAT_EQ (cell->bounds.getWidth(), e.w);
        EXPECT_FLOAT_EQ (cell->bounds.getHeight(), e.h);
    }
}

/** A row of `count` knobs of span 1, named prefix0, prefix1, ... Style and size
    are given by number, as the tables of cases list them, unnamed ones included. */
inline Row knobRow (int style, int size, int count, const juce::String& prefix)
{
    Row row { RowStyle (style), {}, RowSize (size) };
    for (int i = 0; i < count; ++i)
        row.slots.push_back ({ prefix + juce::String (i) });
    return row;
}

inline const SectionInfo* findSection (const Result& result, const juce::String& id)
{
    for (const auto& s : result.sections)
        if (s.id == id)
            return &s;
    return nullptr;
}
} // namespace layout_test
