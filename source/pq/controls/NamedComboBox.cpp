/*
 * Gives the combo box an accessibility handler whose value is the selected item's text and whose
 * press and menu actions both open the popup.
 */
#include "pq/controls/NamedComboBox.h"

namespace pq
{
namespace
{
class ChoiceValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit ChoiceValue (juce::ComboBox& b) : box (b) {}

    bool isReadOnly() const override { return ! box.isEnabled(); }
    juce::String getCurrentValueAsString() const override { return box.getText(); }

    // Text is compared without case or outer spaces; text that matches no item leaves the
    // selection as it was.
    void setValueAsString (const juce::String& text) override
    {
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i).equalsIgnoreCase (text.trim()))
                box.setSelectedItemIndex (i);
    }

private:
    juce::ComboBox& box;
};

// The actions keep a reference to the box, which holds because a component owns its accessibility
// handler.
juce::AccessibilityActions actionsFor (juce::ComboBox& box)
{
    return juce::AccessibilityActions()
        .addAction (juce::AccessibilityActionType::press, [&box] { box.showPopup(); })
        .addAction (juce::AccessibilityActionType::showMenu, [&box] { box.showPopup(); });
}
} // namespace

std::unique_ptr<juce::AccessibilityHandler> NamedComboBox::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::comboBox, actionsFor (*this),
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<ChoiceValue> (*this) });
}
} // namespace pq
