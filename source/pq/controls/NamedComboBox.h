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

    /** A right-click; JUCE's box ignores it. */
    std::function<void()> onContextMenu;
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isPopupMenu() && onContextMenu)
            onContextMenu();
        else
            juce::ComboBox::mouseDown (e);
    }
};
} // namespace pq
