// SPDX-License-Identifier: MIT
#pragma once

#include "faultyfilesystem.h"
#include "gate.h"
#include "volumes.h"

#include <atomic>
#include <memory>
#include <thread>

// The real file system (with FaultyFileSystem's faults and records) on volumes as the system knows
// them (volumeRoot()), one of which dies when the test says: from then on every call on it waits at a
// gate until the test brings it back, as a thread waits in the kernel on a mount whose server has
// gone. Counts the threads waiting there.
class DeadVolumeFileSystem : public FaultyFileSystem {
public:
    ~DeadVolumeFileSystem() override
    {
        m_gate->open();
        while (m_underWay > 0)
            std::this_thread::yield();
    }

    // The volume that path lies on stops answering. Said while no call is under way.
    void kill(const QByteArray &path) { m_dead = volumeRoot(path); }
    // It answers again; the calls waiting there go on.
    void revive() { m_gate->open(); }
    // The threads waiting on the dead volume now.
    int threadsHeld() const { return m_held; }
    // Calls under way on any volume, those waiting included.
    int callsUnderWay() const { return m_underWay; }

    QByteArray volumeOf(const QByteArray &path) const override { return volumeRoot(path); }

protected:
    void arrive(Call call, const QByteArray &path) override
    {
        ++m_underWay;
        // next() goes on the enumeration first() began: on that one's volume
        const QByteArray on = call == Call::Next ? m_enumerated : path;
        if (call == Call::First)
            m_enumerated = path;
        if (m_dead.isEmpty() || volumeRoot(on) != m_dead)
            return;
        ++m_held;
        m_gate->pass();
        --m_held;
    }
    void leave() override { --m_underWay; }

private:
    QByteArray m_dead;
    QByteArray m_enumerated; // the directory of the last first(), on the thread that enumerates
    std::shared_ptr<Gate> m_gate = Gate::make();
    std::atomic<int> m_held { 0 };
    std::atomic<int> m_underWay { 0 };
};
