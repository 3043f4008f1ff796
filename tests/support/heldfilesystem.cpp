// SPDX-License-Identifier: MIT
#include "heldfilesystem.h"

#include <QThread>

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

bool HeldFileSystem::isChosen(FaultyFileSystem::Call call, const QByteArray &path) const
{
    if (!m_path.isEmpty() && path != m_path)
        return false;
    using Made = FaultyFileSystem::Call;
    switch (m_call) {
    case Call::None:
        return false;
    case Call::First:
        return call == Made::First;
    case Call::Next:
        return call == Made::Next;
    case Call::Attributes:
        return call == Made::Attributes;
    case Call::FileInfo:
        return call == Made::FileDateTime;
    }
    return false;
}

void HeldFileSystem::arrive(FaultyFileSystem::Call call, const QByteArray &path)
{
    ++m_underWay;
    QMutexLocker lock(&m_mutex);
    if (m_holding) {
        ++m_callsWhileHolding;
        return;
    }
    if (m_releasedFlag || !isChosen(call, path))
        return;
    m_holding = true;
    while (!m_releasedFlag)
        m_released.wait(&m_mutex);
    m_holding = false;
    m_returned = true;
}

void HeldFileSystem::leave()
{
    --m_underWay;
}
