// The LV2 and the VST3 run the same processor: given the same values (ports
// for one, parameters for the other) they must sound the same. Both bundles
// are loaded as their hosts load them, JUCE's VST3 hosting and lilv.

#include "Lv2Host.h"

#include "spoolwane/ParameterTable.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#ifndef SPOOLWANE_LV2_BUNDLE
#error "SPOOLWANE_LV2_BUNDLE must name the built .lv2 bundle"
#endif

namespace
{

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
// 2 s: 187.5 blocks, so the last one is short.
constexpr int kTotal = 2 * 48000;

// A host's normalised value for a plain one: the table's range, skewed where
// the table gives the parameter a centre inside it.
float normalisedFor (const spoolwane::ParameterSpec& spec, float plain)
{
    const float x = (plain - spec.min) / (spec.max - spec.min);
    if (spec.kind != spoolwane::ParameterKind::continuous || ! spec.centre.has_value()
        || ! (*spec.centre > spec.min && *spec.centre < spec.max))
        return x;
    return std::pow (x, std::log (0.5f) / std::log ((*spec.centre - spec.min) / (spec.max - spec.min)));
}

// Left a 220 Hz tone, right a 331 Hz one, both with a slow swell.
float inputSample (int channel, int i)
{
    const double t = i / kRate;
    return (float) ((0.2 + 0.1 * std::sin (2.0 * M_PI * 0.7 * t)) * std::sin (2.0 * M_PI * (channel == 0 ? 220.0 : 331.0) * t));
}

std::vector<std::vector<float>> renderVst3 (const std::map<std::string, float>& values)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, SPOOLWANE_VST3_BUNDLE);
    if (found.size() != 1)
        return {};
    juce::String error;
    auto instance = format.createInstanceFromDescription (*found.getFirst(), kRate, kBlock, error);
    if (instance == nullptr)
        return {};
    instance->setPlayConfigDetails (2, 2, kRate, kBlock);
    instance->prepareToPlay (kRate, kBlock);
    // A hosted VST3 parameter is known by its name (its ID is a number).
    for (const auto& [id, plain] : values)
    {
        const auto& spec = spoolwane::kParameterTable[spoolwane::parameterIndex (id)];
        int set = 0;
        for (auto* p : instance->getParameters())
            if (p->getName (64) == juce::String (spec.name) && ++set == 1)
                p->setValueNotifyingHost (normalisedFor (spec, plain));
        if (set != 1)
            return {};
    }

    std::vector<std::vector<float>> out (2, std::vector<float> ((size_t) kTotal));
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    for (int start = 0; start < kTotal; start += kBlock)
    {
        const int n = std::min (kBlock, kTotal - start);
        buffer.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, inputSample (ch, start + i));
        instance->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            std::copy (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n, out[(size_t) ch].begin() + start);
    }
    instance->releaseResources();
    return out;
}

std::vector<std::vector<float>> renderLv2 (const std::map<std::string, float>& values)
{
    std::string bundle = SPOOLWANE_LV2_BUNDLE;
    Lv2Host host (bundle.substr (0, bundle.find_last_of ('/')), "https://corvale.audio/plugins/spoolwane", kRate, kBlock);
    if (! host.isLoaded())
        return {};
    // Set between blocks, as a host does: the first block hears them.
    for (const auto& [id, plain] : values)
        host.setControl (id, plain);

    std::vector<std::vector<float>> out (2, std::vector<float> ((size_t) kTotal));
    std::vector<float> left (kBlock), right (kBlock);
    for (int start = 0; start < kTotal; start += kBlock)
    {
        const int n = std::min (kBlock, kTotal - start);
        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] = inputSample (0, start + i);
            right[(size_t) i] = inputSample (1, start + i);
        }
        const float* ins[] = { left.data(), right.data() };
        float* outs[] = { out[0].data() + start, out[1].data() + start };
        host.process (ins, outs, n);
    }
    return out;
}

class Lv2MatchesVst3 : public ::testing::TestWithParam<std::map<std::string, float>>
{
};

TEST_P (Lv2MatchesVst3, SameValuesSameAudio)
{
    const auto vst3 = renderVst3 (GetParam());
    const auto lv2 = renderLv2 (GetParam());
    ASSERT_EQ (vst3.size(), 2u) << "the VST3 did not load";
    ASSERT_EQ (lv2.size(), 2u) << "the LV2 did not load";

    double worst = 0.0, level = 0.0;
    for (std::size_t ch = 0; ch < 2; ++ch)
    {
        for (std::size_t i = 0; i < vst3[ch].size(); ++i)
        {
            worst = std::max (worst, (double) std::abs (vst3[ch][i] - lv2[ch][i]));
            level = std::max (level, (double) std::abs (vst3[ch][i]));
        }
    }
    EXPECT_GT (level, 0.01) << "silence proves nothing";
    EXPECT_LT (worst, 1.0e-5) << "largest difference between the two formats";
}

INSTANTIATE_TEST_SUITE_P (
    Settings, Lv2MatchesVst3,
    ::testing::Values (std::map<std::string, float> {},
                       std::map<std::string, float> { { "mix", 40.0f }, { "drive", 85.0f }, { "profile", 3.0f }, { "width", 35.0f }, { "output", -7.5f } },
                       std::map<std::string, float> { { "wow", 70.0f }, { "flutter", 60.0f }, { "dropout", 50.0f }, { "noise", 0.0f }, { "crush", 45.0f } },
                       std::map<std::string, float> { { "running", 0.0f }, { "time", 0.5f }, { "bias", 90.0f }, { "profile", 7.0f } }));

} // namespace
