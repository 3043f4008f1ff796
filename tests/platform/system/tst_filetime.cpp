// SPDX-License-Identifier: MIT
#include "filetime.h"

#include <QTest>

#include <limits>

// File times as stat gives them, from everyday ones to those only tmpfs stores.
class TstFileTime : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void convertsToLocalTime_data();
    void convertsToLocalTime();
    void leavesUnrepresentableTimesOut_data();
    void leavesUnrepresentableTimesOut();
};

void TstFileTime::convertsToLocalTime_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<qint64>("nanoseconds");
    QTest::addColumn<QDateTime>("expected"); // in UTC

    const auto utc = [](int y, int mo, int d, int h, int mi, int s, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
    };
    QTest::newRow("epoch") << qint64(0) << qint64(0) << utc(1970, 1, 1, 0, 0, 0);
    QTest::newRow("everyday") << qint64(1615734566) << qint64(0) << utc(2021, 3, 14, 15, 9, 26);
    QTest::newRow("milliseconds from nanoseconds, rounded down")
        << qint64(1615734566) << qint64(999999999) << utc(2021, 3, 14, 15, 9, 26, 999);
    QTest::newRow("before 1970") << qint64(-1) << qint64(500000000) << utc(1969, 12, 31, 23, 59, 59, 500);
    QTest::newRow("nanoseconds past a second carry")
        << qint64(0) << qint64(2500000000) << utc(1970, 1, 1, 0, 0, 2, 500);
    QTest::newRow("negative nanoseconds borrow")
        << qint64(0) << qint64(-1) << utc(1969, 12, 31, 23, 59, 59, 999);
    QTest::newRow("year 9999") << qint64(253402300799) << qint64(0) << utc(9999, 12, 31, 23, 59, 59);
    const QDateTime farAway = utc(100000, 1, 1, 0, 0, 0);
    QTest::newRow("year 100000") << farAway.toSecsSinceEpoch() << qint64(0) << farAway;
}

void TstFileTime::convertsToLocalTime()
{
    QFETCH(qint64, seconds);
    QFETCH(qint64, nanoseconds);
    QFETCH(QDateTime, expected);

    const std::optional<QDateTime> when = fileTimeToDateTime(seconds, nanoseconds);
    QVERIFY(when);
    QCOMPARE(when->timeSpec(), Qt::LocalTime);
    QCOMPARE(when->toUTC(), expected);
}

void TstFileTime::leavesUnrepresentableTimesOut_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<qint64>("nanoseconds");

    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    QTest::newRow("2^62 s") << (qint64(1) << 62) << qint64(0);
    QTest::newRow("-2^62 s") << -(qint64(1) << 62) << qint64(0);
    QTest::newRow("2^63-1 s") << max << qint64(0);
    QTest::newRow("2^63-1 s and nanoseconds") << max << qint64(999999999);
    QTest::newRow("-2^63 s") << min << qint64(0);
    QTest::newRow("-2^63 s and negative nanoseconds") << min << qint64(-1);
    QTest::newRow("just past the milliseconds a qint64 holds") << max / 1000 + 1 << qint64(0);
    QTest::newRow("2^63-1 ns carrying to 2^63-1 s") << max << max;
}

void TstFileTime::leavesUnrepresentableTimesOut()
{
    QFETCH(qint64, seconds);
    QFETCH(qint64, nanoseconds);
    QCOMPARE(fileTimeToDateTime(seconds, nanoseconds), std::nullopt);
}

QTEST_GUILESS_MAIN(TstFileTime)
#include "tst_filetime.moc"
