#pragma once

#include "Lv2Plugin.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <lv2/ui/ui.h>

#include <array>
#include <memory>

namespace spoolwane::lv2
{

// The product's editor inside an LV2 host's window. It needs the instance
// itself (instance-access): the live displays read the running processor.
// What the user changes reaches the host as port writes, inside touch
// gestures when the host offers ui:touch, so the host's own controls follow
// and its automation records; values the host sends (port_event) move the
// knobs. Runs on the host's UI thread, which drives JUCE's messages by idle().
class Lv2Ui : private juce::Component,
              private juce::ComponentListener,
              private juce::AudioProcessorParameter::Listener
{
public:
    struct HostFeatures
    {
        LV2UI_Write_Function write = nullptr;
        LV2UI_Controller controller = nullptr;
        LV2UI_Widget parent = nullptr;
        const LV2UI_Resize* resize = nullptr;
        const LV2UI_Touch* touch = nullptr;
    };

    Lv2Ui (Lv2Plugin& plugin, const HostFeatures& host);
    ~Lv2Ui() override;

    LV2UI_Widget getWidget();
    void portEvent (std::uint32_t port, std::uint32_t bufferSize, std::uint32_t format, const void* buffer);
    // The host resizes its window (ui:resize from the host's side).
    int hostResize (int width, int height);
    int idle();

private:
    void resized() override;
    void paint (juce::Graphics& g) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void parameterValueChanged (int parameterIndex, float normalised) override;
    void parameterGestureChanged (int parameterIndex, bool starting) override;

    void writeToHost (std::size_t index, float plainValue);
    void requestResize();
    bool matchesHost (std::size_t index, float plainValue) const;

    juce::SharedResourcePointer<juce::HostDrivenEventLoop> eventLoop;
    Lv2Plugin& plugin;
    HostFeatures host;
    std::vector<juce::RangedAudioParameter*> parameters;
    std::array<bool, kNumParameters> inGesture {};
    bool applyingHostValue = false;
    bool hostRequestedResize = false;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

} // namespace spoolwane::lv2
