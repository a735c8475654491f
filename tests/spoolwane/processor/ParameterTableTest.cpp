/*
 * Pins the plug-in's parameters to a fixed table, and the conversion between values and text to
 * fixed cases. Each parameter test builds its own processor, so it reads the state straight after
 * construction. Parameter values travel as JUCE's normalised 0 to 1, so the checks turn them back
 * into plain units before comparing. Text is tested first through the formatting and parsing
 * functions alone, then through the parameter calls a host makes.
 */
#include "halden/ParameterBuilders.h"
#include "spoolwane/Spoolwane.h"

#include <gtest/gtest.h>

namespace
{

struct ParameterRow
{
    const char* id;
    const char* name;
    // In plain units, not normalised: a choice counts by its index and a switch as 0 or 1.
    float min, max, defaultValue;
};

// Row order is part of the check: row i is compared with the parameter at index i, so a new
// parameter needs its row at the same position.
const ParameterRow kExpected[] = {
    { "wow", "Wow", 0, 100, 15 },          { "flutter", "Flutter", 0, 100, 10 }, { "dropout", "Dropout", 0, 100, 0 },
    { "drive", "Drive", 0, 100, 30 },      { "profile", "Profile", 0, 7, 0 },    { "width", "Width", 0, 100, 100 },
    { "noise", "Noise", 0, 100, 15 },      { "running", "Start/Stop", 0, 1, 1 }, { "time", "Time", 0.5f, 5, 1.5f },
    { "bias", "Bias", 0, 100, 15 },        { "crush", "Crush", 0, 100, 0 },      { "mix", "Mix", 0, 100, 100 },
    { "output", "Output", -24, 12, 0 },
};

juce::RangedAudioParameter& parameter (spoolwane::Spoolwane& p, const char* id)
{
    auto* result = p.getValueTreeState().getParameter (id);
    EXPECT_NE (result, nullptr) << id;
    return *result;
}

TEST (ParameterTable, IdsNamesRangesAndDefaultsInIndexOrder)
{
    spoolwane::Spoolwane processor;
    const auto& parameters = processor.getParameters();
    // Has to end the test on a mismatch, because the loop below indexes both lists up to 12.
    ASSERT_EQ (parameters.size(), 13);

    for (int i = 0; i < 13; ++i)
    {
        SCOPED_TRACE (kExpected[i].id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), kExpected[i].id);
        EXPECT_EQ (ranged->getName (100), kExpected[i].name);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_FLOAT_EQ (ranged->getNormalisableRange().start, kExpected[i].min);
        EXPECT_FLOAT_EQ (ranged->getNormalisableRange().end, kExpected[i].max);
        EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getDefaultValue()), kExpected[i].defaultValue, 1e-4f);
        EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getValue()), kExpected[i].defaultValue, 1e-4f);
        EXPECT_TRUE (ranged->getLabel().isEmpty()) << "units live in the value text only";
        EXPECT_TRUE (ranged->isAutomatable());
    }
}

TEST (ParameterTable, ProfileChoicesComeFromTheMachineTable)
{
    spoolwane::Spoolwane processor;
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter (processor, "profile"));
    ASSERT_NE (choice, nullptr);
    // The parameter's value is an index into this list, so the order matters as much as the
    // wording; eight names give the 0 to 7 range in the table.
    EXPECT_EQ (choice->choices, juce::StringArray ({ "Cassette I", "Cassette II", "4-Track", "VHS Hi-Fi", "VHS Linear",
                                                     "Reel 15 ips", "Microcassette", "Boombox" }));
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (&parameter (processor, "running")), nullptr);
}

TEST (ParameterTable, SkewsPutTheCentreAtMidTravel)
{
    spoolwane::Spoolwane processor;
    auto& time = parameter (processor, "time");
    auto& output = parameter (processor, "output");
    auto& wow = parameter (processor, "wow");

    // JUCE derives the skew for a centre as log (0.5) / log ((centre - start) / (end - start)).
    // For time, 1.25 / 4.5 = 0.2778 gives 0.5411; for output, 23 / 36 = 0.6389 gives 1.5471.
    EXPECT_FLOAT_EQ (time.getNormalisableRange().skew, 0.5411264f);
    EXPECT_FLOAT_EQ (output.getNormalisableRange().skew, 1.5471182f);
    EXPECT_FLOAT_EQ (wow.getNormalisableRange().skew, 1.0f);
    EXPECT_NEAR (time.convertFrom0to1 (0.5f), 1.75f, 1e-5f);
    EXPECT_NEAR (output.convertFrom0to1 (0.5f), -1.0f, 1e-4f);
    EXPECT_NEAR (wow.convertFrom0to1 (0.5f), 50.0f, 1e-4f);
}

struct TextCase
{
    float value;
    const char* unit;
    const char* text;
};

class ValueToText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P (ValueToText, PrintsTheDocumentedForm)
{
    const auto& c = GetParam();
    EXPECT_EQ (halden::formatValue (c.value, c.unit), juce::String (c.text)) << c.value << " " << c.unit;
}

INSTANTIATE_TEST_SUITE_P (ParameterText, ValueToText,
                          ::testing::Values (TextCase { 15.0f, "%", "15.0 %" }, TextCase { 1.5f, "s", "1.50 s" },
                                             TextCase { 0.0f, "dB", "0.00 dB" }, TextCase { -24.0f, "dB", "-24.0 dB" },
                                             TextCase { 100.0f, "%", "100 %" }, TextCase { 2500.0f, "Hz", "2.50 kHz" },
                                             TextCase { -0.003f, "dB", "0.00 dB" }, TextCase { -0.006f, "dB", "-0.01 dB" },
                                             TextCase { 999.0f, "Hz", "999 Hz" }, TextCase { 9.999f, "", "10.00" },
                                             TextCase { -1500.0f, "Hz", "-1.50 kHz" }));

struct ParseCase
{
    const char* text;
    float value;
};

class TextToValue : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P (TextToValue, ReadsTheLeadingNumber)
{
    const auto& c = GetParam();
    EXPECT_FLOAT_EQ (halden::parseValue (c.text), c.value) << "'" << c.text << "'";
}

// Reading stops at the first character that cannot continue the number. Text with no leading
// number gives 0, and so do nan and inf, which keeps non-finite values out of the parameters. A
// space after the minus sign also breaks the number.
INSTANTIATE_TEST_SUITE_P (ParameterText, TextToValue,
                          ::testing::Values (ParseCase { "42 %", 42.0f }, ParseCase { "   42", 42.0f },
                                             ParseCase { "-6.5dB", -6.5f }, ParseCase { "+3", 3.0f },
                                             ParseCase { "1e2 x", 100.0f }, ParseCase { ".5 s", 0.5f },
                                             ParseCase { "abc", 0.0f }, ParseCase { "", 0.0f },
                                             ParseCase { "nan", 0.0f }, ParseCase { "inf", 0.0f },
                                             ParseCase { "- 4", 0.0f }));

TEST (ParameterTable, HostTextGoesThroughTheParameter)
{
    spoolwane::Spoolwane processor;
    auto& wow = parameter (processor, "wow");
    auto& output = parameter (processor, "output");

    EXPECT_FLOAT_EQ (wow.convertFrom0to1 (wow.getValueForText ("42 %")), 42.0f);
    EXPECT_FLOAT_EQ (wow.convertFrom0to1 (wow.getValueForText ("  42")), 42.0f);
    EXPECT_FLOAT_EQ (wow.convertFrom0to1 (wow.getValueForText ("loud")), 0.0f);
    // Typed values outside the range are limited to it.
    EXPECT_FLOAT_EQ (output.convertFrom0to1 (output.getValueForText ("40 dB")), 12.0f);
    // A maximum length of 0 must leave the text uncut.
    EXPECT_EQ (output.getText (output.convertTo0to1 (-24.0f), 0), "-24.0 dB");
    EXPECT_EQ (parameter (processor, "time").getText (parameter (processor, "time").getDefaultValue(), 0), "1.50 s");
    EXPECT_EQ (parameter (processor, "profile").getText (parameter (processor, "profile").getValue(), 0), "Cassette I");
}

} // namespace
