#pragma once
// The wait cursor for the life of the object, for work that holds the main
// thread for a while (decoding a camera photo, printing). Nothing without a GUI.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_shown;
};
