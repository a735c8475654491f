#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace pq
{
/** What a screen reader or an automation tool learns about a display: an
    image with the component's title and description, whose read-only value
    is the reading the display shows now, in words with units. */
class ReadoutAccessibility : public juce::AccessibilityHandler
{
public:
    using Reading = std::function<juce::String()>;

    ReadoutAccessibility (juce::Component& display, Reading reading);

private:
    class Value : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit Value (Reading r) : reading (std::move (r)) {}
        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return reading(); }
        void setValueAsString (const juce::String&) override {}

    private:
        Reading reading;
    };
};
} // namespace pq
