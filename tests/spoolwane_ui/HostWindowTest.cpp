// The editor inside a host's window, as the VST3 and LV2 clients embed it: the
// host may give the window any size, without asking first (Ardour 7 only tells
// the plug-in the new size). The editor must never be cut off or leave bands
// unlaid, must ask the host for the nearest size at its aspect ratio, and must
// reopen at the size the user left it.

#include "halden/ProcessorTestSupport.h"
#include "halden/editor/HeaderGeometry.h"
#include "spoolwane/Spoolwane.h"
#include "spoolwane_ui/SpoolwaneEditor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr int kNaturalWidth = 592;
constexpr int kNaturalHeight = 408;

// A processor made as a format client makes it, so the editor knows it sits
// in a host's window.
std::unique_ptr<spoolwane::Spoolwane> makeProcessor (juce::AudioProcessor::WrapperType format)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (format);
    auto processor = std::make_unique<spoolwane::Spoolwane>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

std::unique_ptr<spoolwane::Spoolwane> makeVst3Processor()
{
    return makeProcessor (juce::AudioProcessor::wrapperType_VST3);
}

// The host's window. One that takes the editor's requests resizes itself to
// the editor whenever the editor changes its size or place, as JUCE's VST3
// client turns those into resizeView calls that Ardour applies.
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (bool takesRequests, bool constrains = false) : takes (takesRequests), constrained (constrains) {}

    // What the format clients do when the host resizes the window: JUCE's
    // VST3 client sets the editor to the window's size, its LV2 client to
    // that size as the editor's constrainer corrects it, both from the
    // window's own resized().
    void resizeByHost (juce::Component& editorToSize, int width, int height)
    {
        const juce::ScopedValueSetter<bool> hostResizing (inHostResize, true);
        editor = &editorToSize;
        setSize (width, height);
    }

    void resized() override
    {
        if (! inHostResize || editor == nullptr)
            return;
        if (auto* withLimits = dynamic_cast<juce::AudioProcessorEditor*> (editor); constrained && withLimits != nullptr)
            withLimits->setBoundsConstrained (getLocalBounds());
        else
            editor->setBounds (getLocalBounds());
    }

    void childBoundsChanged (juce::Component* child) override
    {
        if (! takes || inHostResize || child == nullptr)
            return;
        ++requests;
        const juce::ScopedValueSetter<bool> hostResizing (inHostResize, true);
        setSize (child->getWidth(), child->getHeight());
        child->setTopLeftPosition (0, 0);
    }

    int requests = 0;

private:
    bool takes;
    bool constrained;
    juce::Component* editor = nullptr;
    bool inHostResize = false;
};

// Runs what the editor posted for after the host's resize (its request).
void pump()
{
    halden_test::pumpMessages();
}

struct OddSize
{
    const char* name;
    int width, height;
    juce::AudioProcessor::WrapperType format;
};

constexpr auto kVst3 = juce::AudioProcessor::wrapperType_VST3;
constexpr auto kLv2 = juce::AudioProcessor::wrapperType_LV2;

const OddSize kOddSizes[] = {
    { "TallerThanTheRatio", 792, 608, kVst3 },   // an empty band would open above the help bar
    { "WiderThanTheRatio", 1092, 543, kVst3 },   // the lower row would be cut off
    { "Maximised", 1920, 1080, kVst3 },          // beyond the height, within the largest scale
    { "SmallerThanTheSmallest", 300, 200, kVst3 },
    { "Lv2TallerThanTheRatio", 792, 608, kLv2 }, // the right side would be cut off
    { "Lv2WiderThanTheRatio", 1400, 408, kLv2 },
};

class OddHostSizes : public ::testing::TestWithParam<OddSize>
{
};

// Whatever the host's window, the editor takes the largest size at its ratio
// that fits, centred, and lays everything out inside it.
TEST_P (OddHostSizes, EditorFitsInsideCentredAtItsRatio)
{
    const auto odd = GetParam();
    auto processor = makeProcessor (odd.format);
    HostWindow window (false, odd.format == kLv2);
    window.setSize (kNaturalWidth, kNaturalHeight);
    spoolwane_ui::SpoolwaneEditor editor (*processor);
    window.addAndMakeVisible (editor);

    window.resizeByHost (editor, odd.width, odd.height);
    pump();

    const auto limits = halden::header::resizeLimits (kNaturalWidth, kNaturalHeight, true);
    const auto expected = halden::header::fitAtRatio ({ odd.width, odd.height }, kNaturalWidth, kNaturalHeight, limits);
    EXPECT_EQ (editor.getBounds(), expected) << editor.getBounds().toString();
    EXPECT_NEAR ((double) editor.getWidth() / editor.getHeight(), (double) kNaturalWidth / kNaturalHeight, 0.01);
    if (odd.width >= limits.minWidth && odd.height >= limits.minHeight)
    {
        EXPECT_TRUE (window.getLocalBounds().contains (editor.getBounds())) << "cut off";
    }

    // The help bar closes the editor at its bottom edge: no band below or above it.
    EXPECT_EQ (editor.getHelpBar().getBottom(), editor.getHeight());
    EXPECT_FLOAT_EQ (editor.getScale(), (float) editor.getWidth() / (float) kNaturalWidth);
}

INSTANTIATE_TEST_SUITE_P (Sizes, OddHostSizes, ::testing::ValuesIn (kOddSizes),
                          [] (const auto& c) { return std::string (c.param.name); });

// A host that applies the editor's request ends with a window of exactly the
// fitted size, and the editor fills it from its corner.
TEST (HostWindowRequest, AHostThatTakesTheRequestEndsAtTheRatio)
{
    auto processor = makeVst3Processor();
    HostWindow window (true);
    window.setSize (kNaturalWidth, kNaturalHeight);
    spoolwane_ui::SpoolwaneEditor editor (*processor);
    window.addAndMakeVisible (editor);
    pump();
    const int before = window.requests;

    window.resizeByHost (editor, 792, 608);
    pump();

    EXPECT_GT (window.requests, before) << "the host was never asked";
    EXPECT_EQ (window.getWidth(), 792);
    EXPECT_EQ (window.getHeight(), juce::roundToInt (792.0 * kNaturalHeight / kNaturalWidth));
    EXPECT_EQ (editor.getBounds(), window.getLocalBounds());

    // Back to a size at the ratio: nothing left over from the odd one.
    window.resizeByHost (editor, kNaturalWidth, kNaturalHeight);
    pump();
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (kNaturalWidth, kNaturalHeight));
}

// The size the user leaves the editor at is part of the host's state: a new
// instance restored from it opens at that size. A state from before the size
// was kept (or one at the natural size) opens at 100 %, and an editor at the
// natural size writes the state byte for byte as before.
TEST (EditorScale, ReopensAtTheSavedScale)
{
    auto processor = makeVst3Processor();
    juce::MemoryBlock natural;
    processor->getStateInformation (natural);

    {
        HostWindow window (true);
        window.setSize (kNaturalWidth, kNaturalHeight);
        spoolwane_ui::SpoolwaneEditor editor (*processor);
        window.addAndMakeVisible (editor);
        editor.setSize (888, 612);
        pump();
        window.removeChildComponent (&editor);
    }
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    EXPECT_NE (saved, natural);

    auto restored = makeVst3Processor();
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    {
        spoolwane_ui::SpoolwaneEditor editor (*restored);
        EXPECT_EQ (editor.getWidth(), 888);
        EXPECT_EQ (editor.getHeight(), 612);
    }

    restored->setStateInformation (natural.getData(), (int) natural.getSize());
    {
        spoolwane_ui::SpoolwaneEditor editor (*restored);
        EXPECT_EQ (editor.getWidth(), kNaturalWidth);
        EXPECT_EQ (editor.getHeight(), kNaturalHeight);
    }
    juce::MemoryBlock again;
    restored->getStateInformation (again);
    EXPECT_EQ (again, natural);
}

// The scale is the host's to keep, not a sound: undo snapshots and presets
// leave it out.
TEST (EditorScale, StaysOutOfSnapshots)
{
    spoolwane::Spoolwane processor;
    processor.setEditorScale (1.5f);
    EXPECT_FLOAT_EQ (processor.getEditorScale(), 1.5f);
    EXPECT_FALSE (processor.makeSnapshot().hasProperty ("editorScale"));
    processor.setEditorScale (9.0f);
    EXPECT_FLOAT_EQ (processor.getEditorScale(), 2.5f);
}
} // namespace
