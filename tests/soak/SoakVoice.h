#pragma once

// One plug-in instance as an audio thread sees it: the thread that owns it
// calls processBlock in a loop, and nothing else while it is not paused.
class SoakVoice
{
public:
    virtual ~SoakVoice() = default;
    virtual void processBlock() noexcept = 0;
};
