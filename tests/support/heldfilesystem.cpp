// SPDX-License-Identifier: MIT
#include "heldfilesystem.h"

#include <QThread>

namespace {

// Counts a call as under way for as long as it lasts.
class UnderWay {
public:
    explicit UnderWay(std::atomic<int> &count)
        : m_count(count)
    {
        ++m_count;
    }
    ~UnderWay() { --m_count; }
    UnderWay(const UnderWay &) = delete;
    UnderWay &operator=(const UnderWay &) = delete;

private:
    std::atomic<int> &m_count;
};

} // namespace

HeldFileSystem::~HeldFileSystem()
{
    release();
    while (m_underWay > 0)
        QThread::msleep(1);
}

void HeldFileSystem::hold(Call call, const QByteArray &path)
{
    const QMutexLocker lock(&m_mutex);
    m_call = call;
    m_path = path;
    m_releasedFlag = false;
    m_returned = false;
    m_callsWhileHolding = 0;
}

void HeldFileSystem::release()
{
    const QMutexLocker lock(&m_mutex);
    m_releasedFlag = true;
    m_released.wakeAll();
}

void HeldFileSystem::arrive(Call call, const QByteArray &path)
{
    QMutexLocker lock(&m_mutex);
    if (m_holding) {
        ++m_callsWhileHolding;
        return;
    }
    // a next() is one of the other calls too
    const bool chosen = call == m_call || (call == Call::Next && m_call == Call::Other);
    if (m_call == Call::None || !chosen || m_releasedFlag || (!m_path.isEmpty() && path != m_path))
        return;
    m_holding = true;
    while (!m_releasedFlag)
        m_released.wait(&m_mutex);
    m_holding = false;
    m_returned = true;
}

std::optional<DirEntry> HeldFileSystem::first(const QByteArray &dirPath, int mask)
{
    const UnderWay underWay(m_underWay);
    arrive(Call::First, dirPath);
    return FaultyFileSystem::first(dirPath, mask);
}

std::optional<DirEntry> HeldFileSystem::next()
{
    const UnderWay underWay(m_underWay);
    arrive(Call::Next, {});
    return FaultyFileSystem::next();
}

std::optional<int> HeldFileSystem::attributes(const QByteArray &path, EntryType hint)
{
    const UnderWay underWay(m_underWay);
    arrive(Call::Attributes, path);
    return FaultyFileSystem::attributes(path, hint);
}

std::optional<QDateTime> HeldFileSystem::fileDateTime(const QByteArray &path)
{
    const UnderWay underWay(m_underWay);
    arrive(Call::FileInfo, path);
    return FaultyFileSystem::fileDateTime(path);
}

std::optional<qint64> HeldFileSystem::fileLength(const QByteArray &path)
{
    const UnderWay underWay(m_underWay);
    arrive(Call::Other, path);
    return FaultyFileSystem::fileLength(path);
}
