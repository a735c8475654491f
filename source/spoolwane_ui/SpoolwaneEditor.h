#pragma once

#include "halden/controls/Knob.h"
#include "halden/controls/PolledAttachment.h"
#include "halden/editor/EditorBase.h"
#include "pq/controls/NamedComboBox.h"
#include "pq/layout/Editor.h"
#include "pq/layout/Result.h"
#include "spoolwane/Spoolwane.h"
#include "spoolwane_ui/MotorGauge.h"
#include "spoolwane_ui/RunButton.h"
#include "spoolwane_ui/TapeTrace.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace spoolwane_ui
{
/** The tape machine's window: Tape with the pitch trace beside Motor with the
    speed gauge and the run button, then Profile beside Output. The base draws
    the header, the help line and the dice; this class only composes. */
class SpoolwaneEditor : public halden::EditorBase, public pq::layout::Editor
{
public:
    explicit SpoolwaneEditor (spoolwane::Spoolwane& processor);
    ~SpoolwaneEditor() override;

    const pq::layout::Result& getLayout() const override { return *getLayoutResult(); }

    static constexpr int kKnobCount = 11;

    /** The knob of `parameterID`, or nullptr. */
    halden::Knob* getKnob (const juce::String& parameterID) const noexcept;
    TapeTrace& getTrace() noexcept { return trace; }
    MotorGauge& getGauge() noexcept { return gauge; }
    RunButton& getRunButton() noexcept { return runButton; }
    juce::ComboBox& getProfileBox() noexcept { return profileBox; }

    /** Every control bound to a parameter, in binding order, with its parameter ID
        (which is also its layout cell). */
    std::vector<std::pair<juce::String, juce::Component*>> getBoundControls();

protected:
    void layoutContent (juce::Rectangle<int> area) override;
    void paintContent (juce::Graphics& g, juce::Rectangle<int> area) override;

private:
    spoolwane::Spoolwane& tape;
    TapeTrace trace;
    MotorGauge gauge;
    std::array<std::unique_ptr<halden::Knob>, kKnobCount> knobs;
    RunButton runButton;
    pq::NamedComboBox profileBox;
    std::unique_ptr<halden::PolledAttachment> profileAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpoolwaneEditor)
};
} // namespace spoolwane_ui
