#pragma once

#include "halden/controls/ControlsTestSupport.h"

namespace halden_test
{
/** The product's processor with a scratch preset folder, so the user's own
    presets are never read or written. */
class WithScratchPresets : public WithSpoolwane
{
protected:
    WithScratchPresets()
    {
        // A random name: test processes run side by side and must not share it.
        sandbox = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("halden-bars-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        folder = sandbox.getChildFile ("Presets/Spoolwane");
        halden::BaseProcessor::setPresetFolderForTesting (folder);
    }

    ~WithScratchPresets() override
    {
        halden::BaseProcessor::setPresetFolderForTesting ({});
        sandbox.deleteRecursively();
    }

    juce::File sandbox, folder;
};

/** Alert windows need a display (a real one or Xvfb with a window manager). */
inline bool canShowWindows()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

#define SKIP_WITHOUT_DISPLAY()                                                                   \
    if (! halden_test::canShowWindows())                                                         \
    GTEST_SKIP() << "dialogs need a display; run under Xvfb with a window manager to check them"

/** A key as a window delivers it: to `target` first, then up its parents
    until one takes it. */
inline bool pressKey (juce::Component& target, int keyCode)
{
    for (auto* c = &target; c != nullptr; c = c->getParentComponent())
        if (c->keyPressed (juce::KeyPress (keyCode)))
            return true;
    return false;
}
} // namespace halden_test
