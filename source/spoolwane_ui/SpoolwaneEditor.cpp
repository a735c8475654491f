#include "spoolwane_ui/SpoolwaneEditor.h"

#include "halden/controls/ParameterMenu.h"
#include "pq/help/HelpTexts.h"
#include "pq/layout/Bind.h"
#include "pq/layout/Compute.h"
#include "pq/layout/Metrics.h"
#include "pq/look/PropertyKeys.h"
#include "spoolwane_ui/EditorLayout.h"

namespace spoolwane_ui
{
namespace
{
// Knob order; the first four fill the Tape section's standard row. Each
// knob's role is the style of the layout row it sits in.
constexpr std::array<const char*, SpoolwaneEditor::kKnobCount> kKnobs { {
    "wow", "flutter", "dropout", "drive", "time", "noise", "width", "bias", "crush", "mix", "output",
} };

// The order controls are bound and placed in: the sections read left to right,
// top to bottom, so the run button and the profile box fall between knobs.
constexpr const char* kBindingOrder[] = { "wow",     "flutter", "dropout", "drive", "time", "running", "profile",
                                          "noise",   "width",   "bias",    "crush", "mix",  "output" };
} // namespace

SpoolwaneEditor::SpoolwaneEditor (spoolwane::Spoolwane& p)
    : halden::EditorBase (p, pq::layout::compute (makeLayoutSpec())), tape (p), trace (p.getTelemetry()),
      gauge (p.getTelemetry()), runButton (p)
{
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i] = std::make_unique<halden::Knob> (p, kKnobs[i], juce::String());

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        // The knob paints its own name and value in its role's cell, so its label hides.
        const auto* cell = getLayout().find (kKnobs[i]);
        jassert (cell != nullptr);
        knobs[i]->setRole (cell != nullptr ? pq::layout::metrics::knobRoleOf (cell->row) : pq::KnobRole::standard);
        addAndMakeVisible (*knobs[i]);
    }

    for (const auto& [id, control] : getBoundControls())
        pq::layout::bind (*control, id);

    auto& state = tape.getValueTreeState();
    auto* profile = state.getParameter ("profile");
    jassert (profile != nullptr);
    if (profile != nullptr)
        profileBox.addItemList (profile->getAllValueStrings(), 1);
    profileBox.setJustificationType (juce::Justification::centred);
    if (profile != nullptr)
        profileAttachment = std::make_unique<halden::PolledAttachment> (*profile, profileBox);
    if (profile != nullptr)
        profileBox.onContextMenu = [this, profile] {
            halden::ParameterMenu::show (profileBox, *profile, { [profile] { halden::ParameterMenu::resetParameter (*profile); }, {}, {} });
        };
    addAndMakeVisible (profileBox);
    addAndMakeVisible (runButton);
    addAndMakeVisible (trace);
    addAndMakeVisible (gauge);

    pq::setHelp (profileBox, "Profile", pq::lookupHelp ("Spoolwane", "profile"));
    pq::setHelp (trace, TapeTrace::kHelpName, juce::CharPointer_UTF8 (TapeTrace::kHelpText));
    pq::setHelp (gauge, MotorGauge::kHelpName, juce::CharPointer_UTF8 (MotorGauge::kHelpText));
    // Screen readers name the displays for what they show, not for their section,
    // and meet them in their cells' place in the reading order.
    trace.setTitle ("Pitch trace");
    gauge.setTitle ("Motor speed");
    trace.getProperties().set (pq::keys::layoutCell, "pitch");
    gauge.getProperties().set (pq::keys::layoutCell, "speed");

    // The base takes it from here: the dice, its look-and-feel for the
    // controls added above, the tab order, the window's size.
    open();
}

// Members go in reverse order: the profile attachment before the box it listens to.
SpoolwaneEditor::~SpoolwaneEditor() = default;

halden::Knob* SpoolwaneEditor::getKnob (const juce::String& parameterID) const noexcept
{
    for (size_t i = 0; i < knobs.size(); ++i)
        if (parameterID == kKnobs[i])
            return knobs[i].get();
    return nullptr;
}

std::vector<std::pair<juce::String, juce::Component*>> SpoolwaneEditor::getBoundControls()
{
    std::vector<std::pair<juce::String, juce::Component*>> controls;
    for (const auto* id : kBindingOrder)
    {
        const juce::String parameterID (id);
        juce::Component* control = getKnob (parameterID);
        if (parameterID == "running")
            control = &runButton;
        else if (parameterID == "profile")
            control = &profileBox;
        jassert (control != nullptr);
        controls.emplace_back (parameterID, control);
    }
    return controls;
}

void SpoolwaneEditor::layoutContent (juce::Rectangle<int>)
{
    const float s = getScale();
    for (const auto& [id, control] : getBoundControls())
        getLayout().place (*control, id, s);
    getLayout().place (trace, "pitch", s);
    getLayout().place (gauge, "speed", s);
    for (auto* display : std::initializer_list<pq::AnimatedComponent*> { &trace, &gauge })
    {
        display->setDisplayScale (s);
        display->repaint();
    }
}

void SpoolwaneEditor::paintContent (juce::Graphics& g, juce::Rectangle<int>)
{
    getLayout().paint (g, getScale(), {});
}
} // namespace spoolwane_ui
