/*
 * Takes the session's instances in turn, opening one editor per cycle and closing it again, as a
 * state machine that moves at most one phase per call of step(). A cycle without clicks closes its
 * editor after 120 ms. A clicking cycle passes through randomized, undone and redone, and
 * advance() moves on only once the saved state shows that the last click landed. Meanwhile
 * lockedInstance() names the instance, whose values the caller must leave alone, since they are
 * compared with a copy taken when the editor opened.
 */
#include "Vst3EditorCycle.h"

#include "Vst3SoakSession.h"
#include "../support/X11Atoms.h"

#include <cmath>

namespace
{
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Buttons of the random bar at the editor's natural size (592 pixels wide).
constexpr int kNaturalWidth = 592;
constexpr int kBarY = 18;
constexpr int kUndoX = 389, kRedoX = 412, kRandomX = 462;

// An editor stays open this long when nothing is clicked; the clicks wait
// this long for the editor to show and for each click to land.
constexpr auto kOpenTime = milliseconds (120);
constexpr auto kClickLimit = milliseconds (5000);
// One cycle in this many presses the buttons.
constexpr std::size_t kClickEvery = 4;
} // namespace

Vst3EditorCycle::Vst3EditorCycle (Vst3SoakSession& owner) : session (owner) {}

Vst3EditorCycle::~Vst3EditorCycle() { close(); }

int Vst3EditorCycle::lockedInstance() const noexcept
{
    return editor != nullptr && clicking ? (int) instance : -1;
}

void Vst3EditorCycle::open()
{
    // The count picks both: cycle 5 opens instance 5 without clicks; with 64 instances, cycle 64
    // is back at instance 0 and may click. It goes up before the editor is made, so after a
    // failure the next step() tries the next instance.
    instance = cycles % session.size();
    clicking = clicks.usable() && cycles % kClickEvery == 0;
    ++cycles;

    editor.reset (session.voice (instance).plugin().createEditorIfNeeded());
    if (editor == nullptr)
    {
        session.report().fail ("instance " + std::to_string (instance) + " made no editor");
        return;
    }
    session.voice (instance).setEditorOpen (true);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    phase = Phase::opened;
    since = Clock::now();
    if (clicking)
        before = session.expected (instance);
}

void Vst3EditorCycle::close()
{
    if (editor != nullptr)
    {
        editor.reset();
        session.voice (instance).setEditorOpen (false);
        // The first close runs the message loop for 100 ms before counting, so that windows on
        // their way out stay out of the baseline.
        if (++session.report().editorCycles == 1)
        {
            session.pump (100);
            firstWindows = test_support::countWindows();
        }
    }
    phase = Phase::closed;
    clicking = false;
}

void Vst3EditorCycle::finish()
{
    // Each phase gives up after the click limit, so this ends.
    while (editor != nullptr && clicking && phase != Phase::closed)
    {
        session.pump (2);
        step();
    }
    close();
}

void Vst3EditorCycle::failAndClose (const std::string& what)
{
    session.report().fail ("editor of instance " + std::to_string (instance) + ": " + what);
    close();
}

void Vst3EditorCycle::click (int x, int y)
{
    // The button positions hold for a width of 592: at 888 the scale is 1.5, so Random at 462, 18
    // is pressed 693, 27 from the editor's corner.
    const double scale = (double) editor->getWidth() / kNaturalWidth;
    const auto origin = editor->getScreenPosition();
    clicks.moveTo (origin.x + juce::roundToInt (x * scale), origin.y + juce::roundToInt (y * scale));
    session.pump (30);
    clicks.button (true);
    session.pump (30);
    clicks.button (false);
    // Restarted here, so each click has the full limit to itself.
    since = Clock::now();
}

void Vst3EditorCycle::step()
{
    if (phase == Phase::closed)
    {
        open();
        return;
    }
    const auto elapsed = Clock::now() - since;
    if (! clicking)
    {
        if (elapsed >= kOpenTime)
            close();
        return;
    }
    if (phase == Phase::opened)
    {
        if (elapsed >= kOpenTime)
        {
            click (kRandomX, kBarY);
            phase = Phase::randomized;
        }
        return;
    }

    const auto saved = session.savedValues (instance);
    advance (saved);
    if (phase != Phase::closed && Clock::now() - since > kClickLimit)
        failAndClose ("a click on the random bar changed nothing within 5 s");
}

void Vst3EditorCycle::advance (const std::vector<float>& saved)
{
    auto& report = session.report();
    if (phase == Phase::randomized)
    {
        if (session.difference (saved, before).empty())
            return;
        for (auto k : session.randomizeExcluded())
            if (std::abs (saved[k] - before[k]) > 1.0e-4f)
                return failAndClose ("Random moved parameter " + std::to_string (k) + ", which it must leave alone");
        randomized = saved;
        ++report.clickChecks;
        click (kUndoX, kBarY);
        phase = Phase::undone;
    }
    else if (phase == Phase::undone)
    {
        if (! session.difference (saved, before).empty())
            return;
        ++report.clickChecks;
        click (kRedoX, kBarY);
        phase = Phase::redone;
    }
    else if (phase == Phase::redone)
    {
        if (! session.difference (saved, randomized).empty())
            return;
        ++report.clickChecks;
        // Redo leaves the random values in place, so they become the expected ones before close()
        // ends the lock; otherwise the next state check would compare with the values from before
        // Random.
        session.expected (instance) = randomized;
        close();
    }
}
