/*
 * Checks that bind records a parameter ID and a layout cell in a control's properties, replacing
 * what an earlier binding left there.
 */
#include "pq/layout/Bind.h"
#include "pq/look/PropertyKeys.h"

#include <gtest/gtest.h>

namespace
{
TEST (Bind, RecordsTheParameterAndCellAndDropsAParameterList)
{
    juce::Slider control;
    control.getProperties().set (pq::keys::parameterIDs, juce::StringArray ({ "a", "b" }));
    pq::layout::bind (control, "wow", {});
    // A reference to the live set, so the checks after the second bind see its changes without
    // fetching it again.
    const auto& p = control.getProperties();
    EXPECT_FALSE (p.contains (pq::keys::parameterIDs));
    EXPECT_EQ (p[pq::keys::parameterID].toString(), "wow");
    EXPECT_EQ (p[pq::keys::layoutCell].toString(), "wow") << "the cell defaults to the parameter ID";

    pq::layout::bind (control, "mix", "mixCell");
    EXPECT_EQ (p[pq::keys::parameterID].toString(), "mix");
    EXPECT_EQ (p[pq::keys::layoutCell].toString(), "mixCell");
}
} // namespace
