// The plug-in's state through lilv, as LV2 hosts save sessions and load
// presets: what is saved comes back, a session 1.0.0 saved still loads, and
// every factory preset sets the ports and the plug-in alike.

#include "Lv2StateText.h"
#include "Lv2TestSupport.h"

#include "spoolwane/ParameterTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#ifndef SPOOLWANE_LV2_FIXTURES
#error "SPOOLWANE_LV2_FIXTURES must name tests/hosts/fixtures"
#endif

namespace
{

using namespace lv2test;

struct StateDeleter
{
    void operator() (LilvState* s) const { lilv_state_free (s); }
};
using State = std::unique_ptr<LilvState, StateDeleter>;

std::unique_ptr<Lv2Host> makeHost()
{
    return std::make_unique<Lv2Host> (bundleParent(), kPluginUri, kSampleRateHz, kMaxBlock);
}

void runBlock (Lv2Host& host)
{
    runThrough (host, makeTone (kMaxBlock, kSampleRateHz), kMaxBlock);
}

// The state XML the instance holds now.
std::string stateXml (Lv2Host& host)
{
    return lv2state::decodeStateXml (host.storedText (kStateKeyUri));
}

// A session file's round trip: the state as Turtle text and back.
State throughText (Lv2Host& from, Lv2Host& to, LilvState* state)
{
    char* text = lilv_state_to_string (from.getWorld(), from.getMap(), from.getUnmap(), state, "urn:spoolwane:test-state", nullptr);
    State parsed (lilv_state_new_from_string (to.getWorld(), to.getMap(), text));
    lilv_free (text);
    return parsed;
}

TEST (Lv2State, SessionSavedBy100RestoresEveryValue)
{
    const std::string fixture = std::string (SPOOLWANE_LV2_FIXTURES) + "/lv2-state-1.0.0";
    auto host = makeHost();
    ASSERT_TRUE (host->isLoaded()) << host->getError();
    State saved (lilv_state_new_from_file (host->getWorld(), host->getMap(), nullptr, (fixture + "/state.ttl").c_str()));
    ASSERT_NE (saved, nullptr);
    host->restoreState (saved.get());
    // The host's ports still hold their defaults (1.0.0 had none); a block
    // run with them must not undo the restore.
    runBlock (*host);

    const auto xml = stateXml (*host);
    ASSERT_FALSE (xml.empty());
    std::ifstream expected (fixture + "/expected.txt");
    ASSERT_TRUE (expected.good());
    int checked = 0;
    for (std::string line; std::getline (expected, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        const auto space = line.find (' ');
        const auto key = line.substr (0, space);
        const auto value = line.substr (space + 1);
        SCOPED_TRACE (line);
        ++checked;
        if (key == "presetName")
            EXPECT_EQ (lv2state::attribute (xml, "PARAMS", key).value_or ("(none)"), value);
        else if (key == "preset" || key == "randomAmount" || key == "editorScale")
            EXPECT_NEAR (lv2state::number (xml, "PARAMS", key).value_or (-1.0), std::stod (value), 1.0e-6);
        else if (key == "vary.rate")
            EXPECT_EQ (lv2state::number (xml, "VARY", "pq_rate").value_or (-1.0), std::stod (value));
        else if (key.rfind ("vary.", 0) == 0)
            EXPECT_NEAR (lv2state::number (xml, "VARY", key.substr (5)).value_or (-1.0), std::stod (value), 1.0e-6);
        else
            EXPECT_NEAR (lv2state::number (xml, "PARAM", "value", key).value_or (-1000.0), std::stod (value), 1.0e-4);
    }
    EXPECT_EQ (checked, (int) spoolwane::kNumParameters + 8);
}

TEST (Lv2State, SavedStateComesBackWithPortsAndEverythingElse)
{
    // Every port away from its default, and the 1.0.0 session's Vary, name
    // and editor size on top, so nothing the state holds sits at a default.
    auto first = makeHost();
    ASSERT_TRUE (first->isLoaded()) << first->getError();
    State old (lilv_state_new_from_file (first->getWorld(), first->getMap(), nullptr,
                                         (std::string (SPOOLWANE_LV2_FIXTURES) + "/lv2-state-1.0.0/state.ttl").c_str()));
    ASSERT_NE (old, nullptr);
    first->restoreState (old.get());
    for (const auto& spec : spoolwane::kParameterTable)
        first->setControl (spec.id, spec.defaultValue == spec.max ? spec.min : spec.max);
    runBlock (*first);
    const auto firstXml = stateXml (*first);
    State saved (first->saveState());
    ASSERT_NE (saved, nullptr);

    auto second = makeHost();
    ASSERT_TRUE (second->isLoaded()) << second->getError();
    const auto reloaded = throughText (*first, *second, saved.get());
    ASSERT_NE (reloaded, nullptr);
    second->restoreState (reloaded.get());
    runBlock (*second);

    for (const auto& spec : spoolwane::kParameterTable)
    {
        SCOPED_TRACE (spec.id);
        const float expected = spec.defaultValue == spec.max ? spec.min : spec.max;
        EXPECT_EQ (second->getControl (spec.id), expected) << "port value";
        EXPECT_NEAR (lv2state::number (firstXml, "PARAM", "value", spec.id).value_or (-1000.0), expected, 1.0e-4)
            << "the ports did not reach the plug-in";
    }
    EXPECT_EQ (stateXml (*second), firstXml);
}

class Lv2Presets : public ::testing::TestWithParam<const char*>
{
};

TEST_P (Lv2Presets, LoadThroughLilvSetsPortsAndPlugin)
{
    auto host = makeHost();
    ASSERT_TRUE (host->isLoaded()) << host->getError();
    State preset (host->loadPreset (GetParam()));
    ASSERT_NE (preset, nullptr) << "no preset labelled " << GetParam();
    host->restoreState (preset.get());
    runBlock (*host);

    const auto xml = stateXml (*host);
    EXPECT_EQ (lv2state::attribute (xml, "PARAMS", "presetName").value_or ("(none)"), GetParam());
    for (const auto& spec : spoolwane::kParameterTable)
    {
        SCOPED_TRACE (spec.id);
        const auto inPlugin = lv2state::number (xml, "PARAM", "value", spec.id);
        ASSERT_TRUE (inPlugin.has_value());
        EXPECT_NEAR (host->getControl (spec.id), *inPlugin, 1.0e-4) << "the host's port and the plug-in disagree";
    }
}

// Ports the host moved to a preset's values just before loading the preset:
// the plug-in already runs with those values, and what it saves next must
// say so too, or the session reopens with the values from before.
TEST_P (Lv2Presets, PortsMovedToThePresetsValuesBeforeItLoadsAreSavedAsSuch)
{
    auto probe = makeHost();
    auto host = makeHost();
    ASSERT_TRUE (probe->isLoaded()) << probe->getError();
    ASSERT_TRUE (host->isLoaded()) << host->getError();
    State onProbe (probe->loadPreset (GetParam()));
    State preset (host->loadPreset (GetParam()));
    ASSERT_NE (onProbe, nullptr) << "no preset labelled " << GetParam();
    ASSERT_NE (preset, nullptr);
    probe->restoreState (onProbe.get());

    // Every port away from the preset's value, taken in and saved...
    for (const auto& spec : spoolwane::kParameterTable)
        host->setControl (spec.id, probe->getControl (spec.id) == spec.min ? spec.max : spec.min);
    runBlock (*host);
    State (host->saveState());
    // ...then at the preset's value, taken in but not yet saved.
    for (const auto& spec : spoolwane::kParameterTable)
        host->setControl (spec.id, probe->getControl (spec.id));
    runBlock (*host);

    host->restoreState (preset.get());
    runBlock (*host);
    const auto xml = stateXml (*host);
    for (const auto& spec : spoolwane::kParameterTable)
    {
        SCOPED_TRACE (spec.id);
        EXPECT_NEAR (lv2state::number (xml, "PARAM", "value", spec.id).value_or (-1000.0), probe->getControl (spec.id), 1.0e-4);
    }
}

INSTANTIATE_TEST_SUITE_P (FactoryPrograms, Lv2Presets,
                          ::testing::Values ("Init", "Sunday Cassette", "Chrome Glow", "Bedroom Four-Track", "Hi-Fi Haze",
                                             "Rewound VHS", "Studio Reel", "Pocket Memo", "Block Party 86", "Chewed Tape"));

} // namespace
