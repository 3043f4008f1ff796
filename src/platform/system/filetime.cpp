// SPDX-License-Identifier: MIT
#include "filetime.h"

namespace {

// The UTC milliseconds from the first to the last whole year QDateTime holds; a year's margin on
// either side leaves room for any local time offset.
qint64 firstMSecs()
{
    static const qint64 msecs
        = QDateTime(QDate(int(QDateTime::YearRange::First) + 1, 1, 1), QTime(0, 0), Qt::UTC)
              .toMSecsSinceEpoch();
    return msecs;
}

qint64 lastMSecs()
{
    static const qint64 msecs
        = QDateTime(QDate(int(QDateTime::YearRange::Last) - 1, 12, 31), QTime(23, 59, 59, 999), Qt::UTC)
              .toMSecsSinceEpoch();
    return msecs;
}

} // namespace

std::optional<QDateTime> fileTimeToDateTime(qint64 seconds, qint64 nanoseconds, Qt::TimeSpec timeSpec)
{
    constexpr qint64 nanosPerSecond = 1'000'000'000;
    constexpr qint64 msecsPerSecond = 1000;
    constexpr qint64 nanosPerMSec = nanosPerSecond / msecsPerSecond;
    // whole seconds out of the nanoseconds, rounding down, so what stays is 0 to 999 999 999
    qint64 carry = nanoseconds / nanosPerSecond;
    qint64 nanos = nanoseconds % nanosPerSecond;
    if (nanos < 0) {
        nanos += nanosPerSecond;
        --carry;
    }
    if (qAddOverflow(seconds, carry, &seconds))
        return std::nullopt;
    // compared in seconds before anything is multiplied
    if (seconds < firstMSecs() / msecsPerSecond || seconds > lastMSecs() / msecsPerSecond)
        return std::nullopt;
    const qint64 msecs = seconds * msecsPerSecond + nanos / nanosPerMSec;
    QDateTime when = timeSpec == Qt::UTC ? QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)
                                         : QDateTime::fromMSecsSinceEpoch(msecs);
    if (!when.isValid())
        return std::nullopt;
    return when;
}
