/*
 * The flags change under the mutex, so a waiter in mayContinue cannot miss a change between
 * testing its predicate and sleeping. Stop and awake then wake every waiter, and a stop also ends
 * a pause.
 */
#include "cardtools/WorkControl.h"

void WorkControl::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop.store(true, std::memory_order_release);
    }
    m_changed.notify_all();
}

void WorkControl::pause()
{
    std::lock_guard lock(m_mutex);
    m_paused.store(true, std::memory_order_release);
}

void WorkControl::awake()
{
    {
        std::lock_guard lock(m_mutex);
        m_paused.store(false, std::memory_order_release);
    }
    m_changed.notify_all();
}

bool WorkControl::mayContinue()
{
    // Only a paused call takes the lock and waits; otherwise the flags are read without blocking.
    if (m_paused.load(std::memory_order_acquire)) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_paused.load() || m_stop.load(); });
    }
    return !m_stop.load(std::memory_order_acquire);
}

void WorkControl::checkStop()
{
    if (!mayContinue())
        throw WorkStopped{};
}
