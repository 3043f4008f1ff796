// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>

#include <optional>

// A file time as the file system stores it (seconds and nanoseconds since 1970-01-01 00:00 UTC,
// either of any sign) in local time; std::nullopt for a time QDateTime cannot hold, as some file
// systems (tmpfs) store times billions of years away. Nothing on the way can overflow. With Qt::UTC
// the time stays in UTC, which spares the C library's time-zone lock to threads reading many dates.
std::optional<QDateTime> fileTimeToDateTime(
    qint64 seconds, qint64 nanoseconds, Qt::TimeSpec timeSpec = Qt::LocalTime);
