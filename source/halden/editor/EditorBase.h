#pragma once

#include "halden/BaseProcessor.h"
#include "halden/bars/PresetBar.h"
#include "halden/bars/RandomBar.h"
#include "halden/editor/FocusPolicy.h"
#include "halden/look/LookAndFeel.h"
#include "pq/dice/SectionDice.h"
#include "pq/help/HelpBar.h"
#include "pq/layout/Result.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

namespace halden
{
/** The plug-in window every product of the framework shares: the header band
    with title, logo, preset bar and random bar, the help line at the bottom,
    a dice per laid-out section and the look-and-feel. The content area in
    between belongs to the derived editor. Everything scales with the window:
    a length is its natural length times width / natural width.

    What kind of window it is comes in once, at construction: a laid-out
    product editor hands over its computed layout (layout header, section
    dice), the generic editor its natural size (generic header). The derived
    constructor then adds its controls and ends with open(). */
class EditorBase : public juce::AudioProcessorEditor, public juce::FileDragAndDropTarget
{
public:
    EditorBase (BaseProcessor& processor, pq::layout::Result layout);
    EditorBase (BaseProcessor& processor, juce::Point<int> naturalSize);
    ~EditorBase() override;

    /** The layout handed over at construction; nullptr in the generic editor. */
    const pq::layout::Result* getLayoutResult() const noexcept { return layout ? &*layout : nullptr; }

    float getScale() const noexcept;
    juce::Rectangle<int> getContentArea() const noexcept;
    int getNaturalWidth() const noexcept { return naturalWidth; }
    int getNaturalHeight() const noexcept { return naturalHeight; }

    PresetBar& getPresetBar() noexcept { return presetBar; }
    RandomBar& getRandomBar() noexcept { return randomBar; }
    pq::HelpBar& getHelpBar() noexcept { return helpBar; }
    juce::TextButton& getAdvancedButton() noexcept { return advancedButton; }
    const pq::SectionDice& getSectionDice() const noexcept { return sectionDice; }
    halden::LookAndFeel& getHaldenLookAndFeel() noexcept { return lookAndFeel; }
    juce::Rectangle<int> getDropHighlight() const noexcept { return dropHighlight; }

    /** Whether `file` is an audio file the editor would take. */
    static bool qualifiesForDrop (const juce::File& file);
    static constexpr const char* kDropExtensions = "wav;aif;aiff;flac;ogg;mp3";

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void parentSizeChanged() override;
    void parentHierarchyChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;

    FocusPolicy& getFocusPolicy() noexcept { return focusPolicy; }

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** An accepted audio file and where it was dropped; unset refuses every drag. */
    std::function<void (const juce::File&, juce::Point<int>)> onFileDropped;
    /** The area to highlight while a file is over a point; unset highlights the content area. */
    std::function<juce::Rectangle<int> (juce::Point<int>)> dropAreaAt;

protected:
    /** The last line of a derived editor's constructor, once its controls are
        added and bound: the section dice, the header's bars in their mode, the
        look-and-feel for every child, the tab order, then the window's size
        (and with it the first layoutContent). */
    void open();

    /** Places the derived editor's components in `area` (editor coordinates). */
    virtual void layoutContent (juce::Rectangle<int> area) = 0;
    /** Paints behind the derived editor's components. */
    virtual void paintContent (juce::Graphics& g, juce::Rectangle<int> area);

    BaseProcessor& processor;

private:
    EditorBase (BaseProcessor& processor, std::optional<pq::layout::Result> layout, juce::Point<int> naturalSize);

    // Inside a host's window (VST3, LV2) the editor keeps its aspect ratio and
    // its limits whatever size the host gives it: it takes the largest such
    // size inside, centred, and then asks the host for exactly that size.
    bool fitsHostWindow (bool hostResized);
    void askHostForFittedSize();
    bool isInsideHostWindow() const;
    /** Host-resizable within the limits at the natural aspect ratio, opening at the saved scale. */
    void openAtNaturalSize();

    void layoutHeader (float scale);
    void paintHeader (juce::Graphics& g, float scale);
    /** Tab order: the header's bars, then each section's dice and controls in reading order. */
    void orderFocus (const pq::layout::Result& result);

    halden::LookAndFeel lookAndFeel;
    PresetBar presetBar;
    RandomBar randomBar;
    juce::TextButton advancedButton { "Advanced" };
    pq::HelpBar helpBar;
    // Set once, at construction: with a layout the header is in its layout mode.
    const std::optional<pq::layout::Result> layout;
    const int naturalWidth, naturalHeight;
    juce::Rectangle<int> dropHighlight;
    pq::SectionDice sectionDice;
    // The host window size last answered with a request, so a host that
    // refuses is asked once, not on every resize.
    juce::Rectangle<int> askedFor;
    // The host window's size when the editor last looked: a resize of the
    // editor that comes with a new window size is the host's doing, one
    // without is the user's (the corner), which the host follows afterwards.
    juce::Rectangle<int> windowSeen;
    bool fitting = false;
    // The editor's scale is kept in the processor's state once the editor has
    // its first size, so a session reopens it as the user left it.
    bool keepsScale = false;
    FocusPolicy focusPolicy { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorBase)
};
} // namespace halden
