#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pq
{
/** A combo box that screen readers announce by its title ("Profile") with
    the chosen item as its value; JUCE's own box is announced by its text. */
class NamedComboBox : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};
} // namespace pq
