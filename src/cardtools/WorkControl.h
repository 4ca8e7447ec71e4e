#pragma once
// Stop and pause of a card tool's work, asked from the window's thread and
// looked at by the work between steps (never inside one picture or file).
#include <atomic>
#include <condition_variable>
#include <mutex>

// Thrown by checkStop when a stop was asked; the work's run ends there.
struct WorkStopped {};

class WorkControl {
public:
    void stop();
    // While paused, the work waits at its next step; a stop ends the pause.
    void pause();
    void awake();

    bool stopRequested() const { return m_stop.load(std::memory_order_acquire); }
    bool paused() const { return m_paused.load(std::memory_order_acquire); }
    // Waits while paused, then throws WorkStopped when a stop was asked.
    void checkStop();
    // Waits while paused; true when the work may go on.
    bool mayContinue();

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_paused{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
};
