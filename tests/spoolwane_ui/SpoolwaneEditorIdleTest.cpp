#include "spoolwane_ui/SpoolwaneEditor.h"

#include "../halden/controls/ControlsTestSupport.h"
#include "../support/X11Atoms.h"
#include "TapePlayer.h"

// An open editor with the audio stopped and nothing touched costs nothing:
// after the trace dims once, neither the editor nor its displays repaint.
namespace
{
class SpoolwaneEditorIdle : public halden_test::WithSpoolwane
{
protected:
    spoolwane::Spoolwane& spoolwane = dynamic_cast<spoolwane::Spoolwane&> (processor);
};

int displayRepaints (spoolwane_ui::SpoolwaneEditor& editor)
{
    return editor.getTrace().getRepaintRequestCount() + editor.getGauge().getRepaintRequestCount();
}

TEST_F (SpoolwaneEditorIdle, DisplaysStandStillOnceTheTraceHasDimmed)
{
    spoolwane_ui::SpoolwaneEditor editor (spoolwane);
    spoolwane_ui_test::TapePlayer player (spoolwane);
    auto& trace = editor.getTrace();
    auto& gauge = editor.getGauge();

    player.play (1.0, { &trace, &gauge });
    ASSERT_TRUE (trace.isBright());
    const int playing = trace.getRepaintRequestCount();
    EXPECT_GT (playing, 30) << "a new point every frame while audio runs";

    // The audio stops: one repaint to dim the trace within the dimming delay.
    player.play (spoolwane_ui::TapeTrace::kDimAfterSeconds + 0.05, { &trace, &gauge }, false);
    EXPECT_FALSE (trace.isBright());
    EXPECT_EQ (trace.getRepaintRequestCount(), playing + 1);

    const int dimmed = displayRepaints (editor);
    player.play (3.0, { &trace, &gauge }, false);
    EXPECT_EQ (displayRepaints (editor), dimmed);
}

// Counts every paint of the editor; any repaint inside it (a display, a knob,
// a bar) paints the editor behind it, since none of them is opaque.
class CountingEditor : public spoolwane_ui::SpoolwaneEditor
{
public:
    using SpoolwaneEditor::SpoolwaneEditor;
    void paint (juce::Graphics& g) override
    {
        ++paints;
        SpoolwaneEditor::paint (g);
    }
    int paints = 0;
};

TEST_F (SpoolwaneEditorIdle, AnOpenWindowPaintsNothingWhileNothingChanges)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty() || ! test_support::keepWindowManagerAtoms())
        GTEST_SKIP() << "needs a display; CTest runs this under xvfb-run";

    // Some audio first, so the displays have something to show and then stop.
    spoolwane_ui_test::TapePlayer player (spoolwane);
    player.play (0.5, {});

    CountingEditor editor (spoolwane);
    editor.addToDesktop (0);
    editor.setTopLeftPosition (0, 0);
    editor.setVisible (true);
    // Messages (timers, vertical blanks, repaints) as a host's event loop would run them.
    const auto pump = [] (int ms) {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (2);
    };

    // Shown, painted, and the trace dimmed: the displays tick on their own.
    for (int waited = 0; waited < 3000 && editor.paints == 0; waited += 20)
        pump (20);
    ASSERT_GT (editor.paints, 0) << "the window was never painted";
    pump (600);
    ASSERT_FALSE (editor.getTrace().isBright());

    const int repaintsBefore = displayRepaints (editor);
    editor.paints = 0;
    pump (1500);
    EXPECT_EQ (editor.paints, 0);
    EXPECT_EQ (displayRepaints (editor), repaintsBefore);

    // Still alive: a parameter change does paint.
    auto& wow = parameter ("wow");
    wow.setValueNotifyingHost (wow.getValue() > 0.5f ? 0.1f : 0.9f);
    for (int waited = 0; waited < 2000 && editor.paints == 0; waited += 20)
        pump (20);
    EXPECT_GT (editor.paints, 0);
    editor.removeFromDesktop();
}
} // namespace
