/*
 * Builds the parameters of a layout and converts float values to and from text. A float parameter
 * gets its knob curve from skewForCentre and carries formatValue and parseValue as its text
 * functions, while choices and switches are added with JUCE's own text handling.
 */
#include "ParameterBuilders.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace halden
{

float skewForCentre (float min, float max, std::optional<float> centre) noexcept
{
    // The negated test also catches a NaN centre. A centre on either end would lead to log (0) or
    // a division by log (1).
    if (! centre.has_value() || ! (*centre > min && *centre < max))
        return 1.0f;
    // JUCE raises the proportion p to the skew, so this solves p^skew = 0.5: for 0 to 100 with
    // centre 25, p is 0.25 and the skew 0.5.
    return std::log (0.5f) / std::log ((*centre - min) / (max - min));
}

juce::String formatValue (float value, const char* unit)
{
    const bool hasUnit = unit != nullptr && *unit != '\0';

    if (hasUnit && std::strcmp (unit, "Hz") == 0 && std::abs (value) >= 1000.0f)
        return juce::String (value / 1000.0f, 2) + " kHz";

    if (std::abs (value) < 0.005f)
        value = 0.0f;

    const float magnitude = std::abs (value);
    // Chosen before rounding, so 9.999 prints as 10.00 rather than 10.0.
    const int decimals = magnitude < 10.0f ? 2 : (magnitude < 100.0f ? 1 : 0);
    // String (v, 0) would switch to the shortest/scientific form, so whole
    // numbers are rounded here instead.
    const auto text = decimals > 0 ? juce::String (value, decimals)
                                   : juce::String (static_cast<juce::int64> (std::llround (value)));

    return hasUnit ? text + " " + unit : text;
}

float parseValue (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    const char* p = utf8.c_str();
    const char* end = p + utf8.size();

    // std::from_chars skips no white space and accepts no plus sign, so both are consumed by hand.
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v'))
        ++p;

    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = (*p++ == '-');

    // std::from_chars is locale-free and, unlike strtod, refuses "inf", "nan" and hex.
    double number = 0.0;
    const auto result = std::from_chars (p, end, number, std::chars_format::general);
    // Covers text without a number and values too large for a double, such as 1e999.
    if (result.ec != std::errc() || ! std::isfinite (number))
        return 0.0f;

    return static_cast<float> (negative ? -number : number);
}

void addFloat (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* id, const char* name,
               float min, float max, float defaultValue, const char* unit, std::optional<float> centre)
{
    // The text function outlives this call, so it captures its own copy of the unit.
    const juce::String unitText (unit);
    juce::NormalisableRange<float> range (min, max, 0.0f, skewForCentre (min, max, centre), false);

    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction ([unitText] (float v, int) { return formatValue (v, unitText.toRawUTF8()); })
                          .withValueFromStringFunction ([] (const juce::String& t) { return parseValue (t); });

    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range, defaultValue,
                                                             attributes));
}

void addChoice (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* id, const char* name,
                const juce::StringArray& choices, int defaultIndex)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name, choices, defaultIndex));
}

void addBool (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* id, const char* name,
              bool defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, defaultValue));
}

} // namespace halden
