#pragma once

#include "halden/controls/ParamButton.h"

namespace spoolwane_ui
{
/** The motor's start/stop button, bound to "running": the shared text-button
    look while stopped, a lit copper pill while the tape runs. */
class RunButton : public halden::ParamButton
{
public:
    explicit RunButton (halden::BaseProcessor& processor);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};
} // namespace spoolwane_ui
