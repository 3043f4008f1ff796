// SPDX-License-Identifier: MIT
#pragma once

#include "faultyfilesystem.h"

#include <QByteArray>
#include <QMutex>
#include <QWaitCondition>

#include <atomic>

// The real file system (with FaultyFileSystem's faults and records), one chosen call of which does
// not come back until the test releases it: a mount whose server has gone away. Safe to use from
// the thread that makes the calls while the test watches.
class HeldFileSystem : public FaultyFileSystem {
public:
    // The call to hold: first(), the next next(), the attributes of the path, or the date and size of
    // the path (its date query).
    enum class Call { None, First, Next, Attributes, FileInfo };
    // Lets a call still held go, and waits until every call has come back.
    ~HeldFileSystem() override;
    // Holds the chosen call the next time it comes, for path if one is given.
    void hold(Call call, const QByteArray &path = {});
    // Lets the held call go on.
    void release();

    bool isHolding() const { return m_holding; } // a call is waiting right now
    bool heldCallReturned() const { return m_returned; } // the held call has come back
    // Calls that arrived while a call was held.
    int callsWhileHolding() const { return m_callsWhileHolding; }
    // Calls under way on any thread, the held one included.
    int callsUnderWay() const { return m_underWay; }

protected:
    // Counts a call as under way; holds it when it is the chosen one.
    void arrive(FaultyFileSystem::Call call, const QByteArray &path) override;
    void leave() override;

private:
    bool isChosen(FaultyFileSystem::Call call, const QByteArray &path) const;

    Call m_call = Call::None;
    QByteArray m_path;
    QMutex m_mutex;
    QWaitCondition m_released;
    bool m_releasedFlag = false;
    std::atomic<bool> m_holding { false };
    std::atomic<bool> m_returned { false };
    std::atomic<int> m_callsWhileHolding { 0 };
    std::atomic<int> m_underWay { 0 };
};
