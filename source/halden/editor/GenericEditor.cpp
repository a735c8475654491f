/*
 * Builds a plain editor from the processor's parameter list, with one control for each ranged
 * parameter, placed in a grid. The parameter count sets the window's natural size before the
 * controls exist, and layoutContent() later places them by their index.
 */
#include "halden/editor/GenericEditor.h"

#include "halden/controls/Knob.h"
#include "halden/controls/ParamButton.h"
#include "halden/controls/ParamChoice.h"
#include "halden/editor/GenericGrid.h"

namespace halden
{
namespace
{
// Has to count by the same test as the constructor's loop, or the window is sized for another
// number of controls.
int controlCount (BaseProcessor& p)
{
    int count = 0;
    for (auto* parameter : p.getParameters())
        count += dynamic_cast<juce::RangedAudioParameter*> (parameter) != nullptr ? 1 : 0;
    return count;
}

grid::Kind kindOf (const juce::Component& control)
{
    if (dynamic_cast<const ParamButton*> (&control) != nullptr)
        return grid::Kind::button;
    if (dynamic_cast<const ParamChoice*> (&control) != nullptr)
        return grid::Kind::choice;
    return grid::Kind::knob;
}
} // namespace

GenericEditor::GenericEditor (BaseProcessor& p) : EditorBase (p, grid::naturalSize (controlCount (p)))
{
    for (auto* parameter : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;
        const auto id = ranged->getParameterID();
        std::unique_ptr<juce::Component> control;
        // Choice and on/off parameters get their own controls; other ranged ones, such as float or
        // integer, become knobs. kindOf() relies on the same three types.
        if (dynamic_cast<juce::AudioParameterChoice*> (ranged) != nullptr)
            control = std::make_unique<ParamChoice> (p, id);
        else if (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
            control = std::make_unique<ParamButton> (p, id, ranged->getName (64));
        else
            control = std::make_unique<Knob> (p, id, ranged->getName (64));
        addAndMakeVisible (*control);
        controls.push_back (std::move (control));
    }
    const int count = (int) controls.size();
    // Needed before open(), whose first resize reaches layoutContent() and reads columns.
    columns = grid::columnsFor (count);
    rows = grid::rowsFor (count);
    open();
}

GenericEditor::~GenericEditor() = default;

void GenericEditor::layoutContent (juce::Rectangle<int> area)
{
    const float s = getScale();
    for (size_t k = 0; k < controls.size(); ++k)
        controls[k]->setBounds (grid::cellBounds (area, s, columns, (int) k, kindOf (*controls[k])));
}
} // namespace halden
