// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

// Where a call on a worker thread stops until the test opens the gate, standing in for a volume that
// does not answer. Shared by pointer, so a thread still waiting after its test finds it alive.
class Gate {
public:
    static std::shared_ptr<Gate> make() { return std::make_shared<Gate>(); }

    // Waits until the gate is open; the answer it was opened with.
    bool pass()
    {
        std::unique_lock lock(m_mutex);
        ++m_arrived;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
        ++m_passed;
        m_changed.notify_all();
        return m_answer;
    }
    void open(bool answer = true)
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_answer = answer;
        m_changed.notify_all();
    }
    // Blocks until count calls have gone through the gate.
    void waitPassed(int count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_passed >= count; });
    }
    int arrived() const
    {
        const std::lock_guard lock(m_mutex);
        return m_arrived;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    bool m_answer = false;
    int m_arrived = 0;
    int m_passed = 0;
};
