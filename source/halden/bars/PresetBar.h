#pragma once

#include "halden/BaseProcessor.h"
#include "pq/controls/IconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace halden
{
/** The header's preset strip: the current preset's name (a button that opens
    the preset menu), previous and next, and saving the current sound. Owns no
    preset data; everything it shows is read from the processor. */
class PresetBar : public juce::Component, private juce::ChangeListener
{
public:
    /** One factory program (program >= 0, no file) or user preset (program -1). */
    struct PresetEntry
    {
        juce::String name;
        int program = -1;
        juce::String file;
    };

    /** The preset name, painted straight on the header band. */
    class NameButton : public juce::Button
    {
    public:
        NameButton();
        bool layoutMode = false;

        struct Fit
        {
            juce::Font font;
            juce::StringArray lines; // one, or two split at a space
        };

        /** How the name is drawn in a `width` x `height` button: at the bar's
            size when it fits, else smaller down to kSmallestNameFraction of it,
            else on two lines when the button is tall enough for two at that
            floor; only what still does not fit is cut with an ellipsis. */
        static Fit fitName (const juce::String& text, float width, float height, bool layoutMode);
        static constexpr float kSmallestNameFraction = 0.72f;

    protected:
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    // Menu item IDs of the two commands; presets use their list position + 1.
    static constexpr int kSaveAsItem = 10000;
    static constexpr int kOpenFolderItem = 10001;

    explicit PresetBar (BaseProcessor& processor);
    ~PresetBar() override;

    /** Shows the centred layout of the layout-driven editors. */
    void setLayoutMode (bool shouldUseLayout);
    bool isLayoutMode() const noexcept { return layoutMode; }

    void refresh();

    /** Factory programs in program order, then user presets as scanned. */
    std::vector<PresetEntry> collectPresets() const;
    /** Loads the preset `delta` places from the current one, wrapping around. */
    void step (int delta);
    void load (const PresetEntry& entry);

    /** The preset menu for `entries` (as collectPresets gives them). */
    juce::PopupMenu buildMenu (const std::vector<PresetEntry>& entries) const;
    /** What choosing menu item `result` does; 0 (dismissed) does nothing. */
    void handleMenuResult (int result, const std::vector<PresetEntry>& entries);
    void showMenu();

    /** Opens the save dialog (the Name field focused, its text selected), or
        brings the one already open to the front. Saving asks before replacing
        a user preset and refuses a factory preset's name. */
    void showSaveDialog();
    /** The save dialog or the failure notice while one is open, else null. */
    juce::AlertWindow* getOpenDialog() const noexcept { return dialog.getComponent(); }

    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    /** Runs `step` on the next message, if the bar is still there and windows can be shown. */
    void later (std::function<void (PresetBar&)> step);
    void openSaveDialog (const juce::String& name, const juce::String& category, const juce::String& problem);
    void focusNameField();
    bool isFactoryName (const juce::String& name) const;
    /** Refuses a factory preset's name, asks before replacing a user preset, else writes. */
    void saveFromDialog (const juce::String& name, const juce::String& category);
    void confirmReplace (const juce::String& name, const juce::String& category);
    void write (const juce::String& name, const juce::String& category);
    void showSaveFailure (const juce::String& name, const juce::String& reason);
    void openPresetFolder() const;

    BaseProcessor& processor;
    bool layoutMode = false;
    pq::IconButton prev { "prev" }, next { "next" }, save { "save" };
    NameButton name;
    juce::Component::SafePointer<juce::AlertWindow> dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
} // namespace halden
