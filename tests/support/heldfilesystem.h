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
    enum class Call { None, First, Next, Attributes, FileInfo, Other };
    // Lets a call still held go, and waits until every call has come back.
    ~HeldFileSystem() override;
    // The call to hold: first(), the next next(), the attributes of holdPath, or the date and size of
    // holdPath. Other holds the next next() or size query.
    void hold(Call call, const QByteArray &path = {});
    // Lets the held call go on.
    void release();

    bool isHolding() const { return m_holding; } // a call is waiting right now
    bool heldCallReturned() const { return m_returned; } // the held call has come back
    // Calls that arrived while a call was held.
    int callsWhileHolding() const { return m_callsWhileHolding; }
    // Calls under way on any thread, the held one included.
    int callsUnderWay() const { return m_underWay; }

    std::optional<DirEntry> first(const QByteArray &dirPath, int mask) override;
    std::optional<DirEntry> next() override;
    std::optional<int> attributes(const QByteArray &path, EntryType hint = EntryType::Unknown) override;
    std::optional<QDateTime> fileDateTime(const QByteArray &path) override;
    std::optional<qint64> fileLength(const QByteArray &path) override;

private:
    // Counts a call; holds it when it is the chosen one.
    void arrive(Call call, const QByteArray &path);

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
