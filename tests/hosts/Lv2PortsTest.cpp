// What an LV2 host reads from the bundle's description before it loads the
// binary: one control port per parameter with the table's range, default and
// unit, a latency port, stereo audio named Left and Right. The expectations
// come from the product's own parameter table, so the description cannot
// drift from it.

#include "Lv2TestSupport.h"

#include "spoolwane/ParameterTable.h"
#include "spoolwane/engine/MachineProfiles.h"

#include <gtest/gtest.h>

#include <lv2/core/lv2.h>
#include <lv2/port-props/port-props.h>
#include <lv2/units/units.h>

#include <map>
#include <memory>

namespace
{

using namespace lv2test;

// lilv hands out nodes the caller must free, so the tests hold them in a Node and an early return
// from a failed ASSERT cannot leak them.
struct NodeDeleter
{
    void operator() (LilvNode* n) const { lilv_node_free (n); }
};
using Node = std::unique_ptr<LilvNode, NodeDeleter>;

// The parameter is an index into kParameterTable. The TEST_F tests share this fixture but have no
// parameter, so they must not call GetParam().
class Lv2PortsTest : public ::testing::TestWithParam<std::size_t>
{
protected:
    // Each test loads its own instance, so a control one test sets cannot reach another. A failed
    // load stops here, before the world and plug-in pointers are taken, and gtest then skips the
    // test body.
    void SetUp() override
    {
        host = std::make_unique<Lv2Host> (bundleParent(), kPluginUri, kSampleRateHz, kMaxBlock);
        ASSERT_TRUE (host->isLoaded()) << host->getError();
        world = host->getWorld();
        plugin = host->getPlugin();
    }

    Node uri (const char* text) const { return Node (lilv_new_uri (world, text)); }

    // Null when the plug-in has no port of that symbol, so callers check the result before they
    // use it.
    const LilvPort* port (const std::string& symbol) const
    {
        const Node node (lilv_new_string (world, symbol.c_str()));
        return lilv_plugin_get_port_by_symbol (plugin, node.get());
    }

    // The temporary URI node lives until the end of the full expression, long enough for the call.
    bool hasProperty (const LilvPort* p, const char* property) const
    {
        return lilv_port_has_property (plugin, p, uri (property).get());
    }

    // An empty string means the port states no unit. The URI's characters belong to the node, so
    // they are copied into a string before the collection is freed.
    std::string unitOf (const LilvPort* p) const
    {
        LilvNodes* units = lilv_port_get_value (plugin, p, uri (LV2_UNITS__unit).get());
        std::string unit = units != nullptr && lilv_nodes_size (units) > 0 ? lilv_node_as_uri (lilv_nodes_get_first (units)) : "";
        lilv_nodes_free (units);
        return unit;
    }

    // Owns the instance. The two pointers below come from it and are not freed here, so they must
    // not be used once it is gone.
    std::unique_ptr<Lv2Host> host;
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
};

TEST_P (Lv2PortsTest, ParameterIsAControlPortWithTheTablesRangeDefaultAndUnit)
{
    const auto& spec = spoolwane::kParameterTable[GetParam()];
    SCOPED_TRACE (spec.id);
    const LilvPort* p = port (spec.id);
    ASSERT_NE (p, nullptr) << "no port with the parameter's ID as its symbol";

    EXPECT_TRUE (lilv_port_is_a (plugin, p, uri (LV2_CORE__InputPort).get()));
    EXPECT_TRUE (lilv_port_is_a (plugin, p, uri (LV2_CORE__ControlPort).get()));
    const Node name (lilv_port_get_name (plugin, p));
    EXPECT_STREQ (lilv_node_as_string (name.get()), spec.name);

    LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
    // lilv allocates a node for each value it finds and the caller frees it. One still null means
    // the description gives no such value, hence the check before they are read.
    lilv_port_get_range (plugin, p, &def, &min, &max);
    ASSERT_TRUE (def != nullptr && min != nullptr && max != nullptr);
    EXPECT_FLOAT_EQ (lilv_node_as_float (def), spec.defaultValue);
    EXPECT_FLOAT_EQ (lilv_node_as_float (min), spec.min);
    EXPECT_FLOAT_EQ (lilv_node_as_float (max), spec.max);
    lilv_node_free (def);
    lilv_node_free (min);
    lilv_node_free (max);

    // A table unit of "dB" must show up as LV2_UNITS__db on the port, and an empty one as no unit
    // at all. A unit new to the table needs an entry here; the count check reports it before at()
    // would throw.
    const std::map<std::string, std::string> units { { "%", LV2_UNITS__pc }, { "s", LV2_UNITS__s }, { "dB", LV2_UNITS__db }, { "", "" } };
    ASSERT_EQ (units.count (spec.unit), 1u) << "unit " << spec.unit;
    EXPECT_EQ (unitOf (p), units.at (spec.unit));

    // Comparing both ways also catches a property too many: a continuous parameter must have none
    // of the three, while a choice needs both enumeration and integer.
    EXPECT_EQ (hasProperty (p, LV2_CORE__toggled), spec.kind == spoolwane::ParameterKind::toggle);
    EXPECT_EQ (hasProperty (p, LV2_CORE__enumeration), spec.kind == spoolwane::ParameterKind::choice);
    EXPECT_EQ (hasProperty (p, LV2_CORE__integer), spec.kind == spoolwane::ParameterKind::choice);
}

// The end of Range is exclusive, so the indices run from 0 to kNumParameters - 1.
INSTANTIATE_TEST_SUITE_P (EveryParameter, Lv2PortsTest, ::testing::Range<std::size_t> (0, spoolwane::kNumParameters));

TEST_F (Lv2PortsTest, ProfileNumbersItsMachinesFromZero)
{
    const LilvPort* p = port ("profile");
    ASSERT_NE (p, nullptr);
    LilvScalePoints* points = lilv_port_get_scale_points (plugin, p);
    ASSERT_NE (points, nullptr);
    std::map<int, std::string> byValue;
    LILV_FOREACH (scale_points, it, points)
    {
        const LilvScalePoint* point = lilv_scale_points_get (points, it);
        // Labels are copied into the map because the points, and the nodes in them, are freed
        // before the comparison.
        byValue[(int) lilv_node_as_float (lilv_scale_point_get_value (point))] = lilv_node_as_string (lilv_scale_point_get_label (point));
    }
    lilv_scale_points_free (points);

    // Two points with the same value share one map entry, so the count falls short. With the count
    // right and every number from 0 up holding its own name, there is no room for a gap or a stray
    // value.
    ASSERT_EQ (byValue.size(), (std::size_t) spoolwane::kNumMachineProfiles);
    for (int i = 0; i < spoolwane::kNumMachineProfiles; ++i)
        EXPECT_EQ (byValue[i], spoolwane::kMachineProfiles[(std::size_t) i].name) << "point " << i;
}

TEST_F (Lv2PortsTest, AudioIsLeftAndRightWithTheirOldSymbols)
{
    const char* symbols[] = { "audio_in_1", "audio_in_2", "audio_out_1", "audio_out_2" };
    const char* names[] = { "Left", "Right", "Left", "Right" };
    // Both arrays follow the same order, inputs first, so i < 2 is what an input port should
    // answer.
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (symbols[i]);
        const LilvPort* p = port (symbols[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_TRUE (lilv_port_is_a (plugin, p, uri (LV2_CORE__AudioPort).get()));
        EXPECT_EQ (lilv_port_is_a (plugin, p, uri (LV2_CORE__InputPort).get()), i < 2);
        const Node name (lilv_port_get_name (plugin, p));
        EXPECT_STREQ (lilv_node_as_string (name.get()), names[i]);
    }
}

TEST_F (Lv2PortsTest, LatencyIsAnOutputPortThatReportsIt)
{
    const LilvPort* p = port ("latency");
    ASSERT_NE (p, nullptr);
    EXPECT_TRUE (lilv_port_is_a (plugin, p, uri (LV2_CORE__OutputPort).get()));
    EXPECT_TRUE (lilv_port_is_a (plugin, p, uri (LV2_CORE__ControlPort).get()));
    EXPECT_TRUE (hasProperty (p, LV2_CORE__reportsLatency));
    // lilv's own search for the latency port must end at this one, since a host may find it that
    // way and not by its symbol.
    EXPECT_EQ (lilv_plugin_get_latency_port_index (plugin), lilv_port_get_index (plugin, p));
}

// The ports are read at every block: a value the host changes between
// blocks is what the next blocks sound like.
TEST_F (Lv2PortsTest, MixSetBetweenBlocksTurnsTheOutputDry)
{
    const auto tone = makeTone ((int) kSampleRateHz, kSampleRateHz);
    // Both runs use the same instance without a reset, so the second carries on from the first and
    // only the mix differs.
    const auto wet = runThrough (*host, tone, kMaxBlock);
    ASSERT_TRUE (host->setControl ("mix", 0.0f));
    const auto later = runThrough (*host, tone, kMaxBlock);

    // The last quarter second, after the mix has settled: the input, 384
    // samples (8 ms) late, on both sides; before the change it was not.
    const std::size_t latency = 384, total = tone.size();
    // The largest gap on the left between the default sound and the delayed input. The tone has
    // 48000 samples, so the loop starts at 36000 and compares it with input sample 35616; the
    // right channel follows the left in the result, so its sample is at 84000.
    double wetDifference = 0.0;
    for (std::size_t i = total - 12000; i < total; ++i)
    {
        EXPECT_NEAR (later[i], tone[i - latency], 1.0e-6f) << "left, sample " << i;
        EXPECT_NEAR (later[total + i], tone[i - latency], 1.0e-6f) << "right, sample " << i;
        wetDifference = std::max (wetDifference, (double) std::abs (wet[i] - tone[i - latency]));
        // One bad sample is enough: without the break a wrong mix could print thousands of
        // failures.
        if (HasFailure())
            break;
    }
    EXPECT_GT (wetDifference, 0.01) << "the default sound was dry already";
}

} // namespace
