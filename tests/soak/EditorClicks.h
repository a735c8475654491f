#pragma once

// Clicks as the X server delivers a user's (XTest), at points of the screen.
class EditorClicks
{
public:
    EditorClicks();
    ~EditorClicks();

    EditorClicks (const EditorClicks&) = delete;
    EditorClicks& operator= (const EditorClicks&) = delete;

    bool usable() const noexcept;
    void moveTo (int screenX, int screenY);
    void button (bool down);

private:
    void* display = nullptr; // Display*
};
