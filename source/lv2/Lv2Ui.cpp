/*
 * Shows the processor's editor in a window parented to the host's and keeps parameter values in
 * step in both directions. A change made on the message thread arrives in parameterValueChanged
 * and goes out through writeToHost, unless it matches the value last read from the port. A value
 * from the host enters at portEvent and is applied with applyingHostValue set, so it is not sent
 * straight back. Sizes also travel both ways, with hostRequestedResize as their guard. The host
 * has to keep calling idle(), which runs JUCE's events and publishes what run() took from the
 * ports.
 */
#include "Lv2MessageLoop.h"

#include "Lv2Ui.h"

#include <cmath>

namespace spoolwane::lv2
{

Lv2Ui::Lv2Ui (Lv2Plugin& instance, const HostFeatures& features)
    : plugin (instance), host (features)
{
    auto& processor = plugin.getProcessor();
    for (std::size_t i = 0; i < kNumParameters; ++i)
        parameters.push_back (processor.getValueTreeState().getParameter (kParameterTable[i].id));

    // Without an editor there is no window and no listener: getWidget() then returns null and the
    // resize paths do nothing.
    editor.reset (processor.createEditorIfNeeded());
    if (editor == nullptr)
        return;

    const auto area = getLocalArea (editor.get(), editor->getLocalBounds());
    setSize (area.getWidth(), area.getHeight());
    addAndMakeVisible (*editor);
    setOpaque (true);
    setVisible (false);
    addToDesktop (0, host.parent);
    editor->addComponentListener (this);
    setVisible (true);
    requestResize();

    for (auto* parameter : parameters)
        parameter->addListener (this);

    // The host may hold other values than the processor: a session saved by
    // 1.0.0 restores values its ports never had. It learns them now.
    plugin.publishHostValues();
    // What still differs after publishing can only be news to the host. With a range of 0 to 1, a
    // port that last gave 0.2 and a parameter now at 0.5, 0.5 is written.
    for (std::size_t i = 0; i < kNumParameters; ++i)
    {
        const float plain = parameters[i]->convertFrom0to1 (parameters[i]->getValue());
        if (! matchesHost (i, plain))
            writeToHost (i, plain);
    }
}

Lv2Ui::~Lv2Ui()
{
    // Also runs when the constructor returned early; removing a listener that was never added does
    // nothing in JUCE.
    for (auto* parameter : parameters)
        parameter->removeListener (this);
    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        // The processor keeps a pointer to its active editor, so it must let go of it before the
        // editor is destroyed.
        plugin.getProcessor().editorBeingDeleted (editor.get());
        editor.reset();
    }
}

LV2UI_Widget Lv2Ui::getWidget()
{
    return editor != nullptr ? (LV2UI_Widget) getWindowHandle() : nullptr;
}

bool Lv2Ui::matchesHost (std::size_t index, float plainValue) const
{
    const float hostValue = plugin.getHostValue (index);
    const auto& spec = kParameterTable[index];
    // The tolerance scales with the range, to absorb rounding from the trip through 0 to 1: a
    // range of 60 units allows 0.0006.
    return std::abs (hostValue - plainValue) <= 1.0e-5f * (spec.max - spec.min);
}

void Lv2Ui::writeToHost (std::size_t index, float plainValue)
{
    // Format 0 is LV2's plain float for control ports. Parameter 2 goes to port 8, as the
    // parameters start at port 6.
    if (host.write != nullptr)
        host.write (host.controller, portOfParameter (index), sizeof (float), 0, &plainValue);
}

// JUCE's parameter index serves directly as the table index, so the processor's parameters must
// come in table order. A negative index turns huge in the cast and fails the range check.
void Lv2Ui::parameterValueChanged (int parameterIndex, float normalised)
{
    // Only the user's changes: run() sets values off this thread, and those
    // it publishes here came from the host already.
    const auto index = (std::size_t) parameterIndex;
    if (applyingHostValue || index >= kNumParameters || ! juce::MessageManager::existsAndIsCurrentThread())
        return;
    const float plain = parameters[index]->convertFrom0to1 (normalised);
    if (! matchesHost (index, plain))
        writeToHost (index, plain);
}

void Lv2Ui::parameterGestureChanged (int parameterIndex, bool starting)
{
    const auto index = (std::size_t) parameterIndex;
    if (index >= kNumParameters || ! juce::MessageManager::existsAndIsCurrentThread())
        return;
    // Recorded even when the host offers no touch feature, because portEvent relies on it to
    // ignore echoes.
    inGesture[index] = starting;
    if (host.touch != nullptr && host.touch->touch != nullptr)
        host.touch->touch (host.touch->handle, portOfParameter (index), starting);
}

void Lv2Ui::portEvent (std::uint32_t port, std::uint32_t bufferSize, std::uint32_t format, const void* buffer)
{
    if (! isParameterPort (port) || format != 0 || bufferSize != sizeof (float) || buffer == nullptr)
        return;
    const auto index = parameterOfPort (port);
    const float value = *static_cast<const float*> (buffer);
    // While the user drags, the host echoes older values back; the knob
    // under the mouse stays the user's.
    if (! std::isfinite (value) || inGesture[index])
        return;

    auto* parameter = parameters[index];
    const auto& spec = kParameterTable[index];
    const float normalised = parameter->convertTo0to1 (juce::jlimit (spec.min, spec.max, value));
    if (std::abs (normalised - parameter->getValue()) <= 1.0e-6f)
        return;
    // Listeners are called inside setValueNotifyingHost, so the flag is still set when
    // parameterValueChanged sees this change.
    const juce::ScopedValueSetter<bool> fromHost (applyingHostValue, true);
    parameter->setValueNotifyingHost (normalised);
}

//==============================================================================
int Lv2Ui::idle()
{
    eventLoop->processPendingEvents();
    plugin.publishHostValues();
    // Zero tells the host that the UI is still open.
    return 0;
}

int Lv2Ui::hostResize (int width, int height)
{
    const juce::ScopedValueSetter<bool> scope (hostRequestedResize, true);
    setSize (width, height);
    return 0;
}

void Lv2Ui::resized()
{
    // Resizing the editor calls componentMovedOrResized, which would otherwise ask the host for
    // another size. The setter restores the earlier value, so the flag stays set when this runs
    // inside hostResize.
    const juce::ScopedValueSetter<bool> scope (hostRequestedResize, true);
    if (editor != nullptr)
    {
        // The reverse of the conversion in requestResize: for an editor scaled by 1.5, a window
        // 900 wide gives an editor width of 600.
        const auto area = editor->getLocalArea (this, getLocalBounds());
        editor->setBoundsConstrained ({ area.getWidth(), area.getHeight() });
    }
}

void Lv2Ui::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void Lv2Ui::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (! hostRequestedResize && wasResized)
        requestResize();
}

void Lv2Ui::requestResize()
{
    if (editor == nullptr)
        return;
    // In this component's units: the editor may draw itself scaled.
    const auto bounds = getLocalArea (editor.get(), editor->getLocalBounds());
    if (host.resize != nullptr && host.resize->ui_resize != nullptr)
        host.resize->ui_resize (host.resize->handle, bounds.getWidth(), bounds.getHeight());
    setSize (bounds.getWidth(), bounds.getHeight());
    repaint();
}

} // namespace spoolwane::lv2
