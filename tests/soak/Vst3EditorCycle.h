#pragma once

#include "EditorClicks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <memory>
#include <vector>

class Vst3SoakSession;

// Opens one instance's editor after another in a window of the host's, and
// every few cycles presses the editor's Random, undo and redo buttons the way
// a user does, checking each time that the saved state moved away and came
// back. Advanced one step per turn of the message thread's loop, so the other
// changes go on while an editor is open.
class Vst3EditorCycle
{
public:
    explicit Vst3EditorCycle (Vst3SoakSession& session);
    ~Vst3EditorCycle();

    void step();
    void close();
    // Lets a Random, undo and redo under way run to its end and closes the
    // editor: cut short, the instance would hold values nobody recorded.
    void finish();

    // The instance whose editor is being clicked: nothing else changes it
    // meanwhile. -1 when none.
    int lockedInstance() const noexcept;

    // Windows on the display once the first editor has closed (JUCE makes a
    // few of its own the first time), -1 before that.
    int windowsAfterFirstCycle() const noexcept { return firstWindows; }

private:
    enum class Phase
    {
        closed,
        opened,
        randomized,
        undone,
        redone
    };

    void open();
    void click (int x, int y);
    void advance (const std::vector<float>& saved);
    void failAndClose (const std::string& what);

    Vst3SoakSession& session;
    EditorClicks clicks;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::size_t instance = 0;
    std::size_t cycles = 0;
    Phase phase = Phase::closed;
    bool clicking = false;
    std::chrono::steady_clock::time_point since;
    std::vector<float> before, randomized;
    int firstWindows = -1;
};
