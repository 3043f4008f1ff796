// SPDX-License-Identifier: MIT
#include "form1.h"

#include "browserwindowfixture.h"

#include <QLocale>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

using namespace dorvane;

namespace {

// The instants the drive's files were last written, and what a clock in each zone read then.
struct Written {
    const char *file;
    qint64 utcSeconds;
    const char *inUtc;
    const char *inBerlin;
};

const Written written[] = {
    { "winter.txt", 1615734566, "14.03.2021 15:09:26", "14.03.2021 16:09:26" },
    { "summer.txt", 1625140800, "01.07.2021 12:00:00", "01.07.2021 14:00:00" },
    // the last second of winter time and the first of summer time, an hour apart on the clock
    { "lastwinter.txt", 1616893199, "28.03.2021 00:59:59", "28.03.2021 01:59:59" },
    { "firstsummer.txt", 1616893200, "28.03.2021 01:00:00", "28.03.2021 03:00:00" },
    // the hour the clocks go back: an hour apart, the same time on the clock
    { "cest.txt", 1635640200, "31.10.2021 00:30:00", "31.10.2021 02:30:00" },
    { "cet.txt", 1635643800, "31.10.2021 01:30:00", "31.10.2021 02:30:00" },
    // before 1970 in UTC, after it in Berlin
    { "epoch.txt", -1800, "31.12.1969 23:30:00", "01.01.1970 00:30:00" },
};

bool setModified(const QByteArray &path, qint64 utcSeconds)
{
    const timespec times[2] = { { time_t(utcSeconds), 0 }, { time_t(utcSeconds), 0 } };
    return utimensat(AT_FDCWD, path.constData(), times, 0) == 0;
}

void setZone(const QByteArray &zone)
{
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

} // namespace

// The date column of the file list reads the file times from the real file system and shows them in
// the local time of the zone the program runs in, whichever way the file system hands them over.
class TstFileDates : public QObject, public BrowserWindowFixture {
    Q_OBJECT

public:
    // how the window's file system answers: the program's own, which gives dates and sizes from one
    // query in UTC, or one that asks each file's date alone, in local time
    enum Route { OneQueryInUtc, DateAloneInLocalTime };
    Q_ENUM(Route)

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void dateColumnShowsTheZonesLocalTime_data();
    void dateColumnShowsTheZonesLocalTime();

private:
    QByteArray m_zone; // TZ as the suite was started, null when unset
};

void TstFileDates::initTestCase()
{
    m_zone = qgetenv("TZ");
    if (!qEnvironmentVariableIsSet("TZ"))
        m_zone = QByteArray();
}

void TstFileDates::cleanupTestCase()
{
    setZone(m_zone);
}

void TstFileDates::init()
{
    ScratchTree &t = newDrive();
    QVERIFY(t.isValid());
    for (const Written &w : written) {
        QVERIFY(t.file(w.file));
        QVERIFY(setModified(t.pathOf(w.file), w.utcSeconds));
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TstFileDates::cleanup()
{
    closeWindow();
    QLocale::setDefault(QLocale::system());
    setZone(m_zone);
}

void TstFileDates::dateColumnShowsTheZonesLocalTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<Route>("route");
    for (const char *zone : { "UTC", "Europe/Berlin" }) {
        QTest::addRow("%s, one query in UTC", zone) << QByteArray(zone) << OneQueryInUtc;
        QTest::addRow("%s, the date alone in local time", zone) << QByteArray(zone) << DateAloneInLocalTime;
    }
}

void TstFileDates::dateColumnShowsTheZonesLocalTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(Route, route);
    setZone(zone);
    // a null file system: the program's own
    openWindow({ route == OneQueryInUtc ? nullptr : &m_fs, &m_drives, &m_dialogs, &m_opener });
    QStringList shown;
    QStringList expected;
    for (const Written &w : written) {
        ListItem *item = listItem(QString::fromLatin1(w.file));
        QVERIFY2(item, w.file);
        shown << QString::fromLatin1(w.file) + QLatin1Char(' ') + item->subItem(1);
        expected << QString::fromLatin1(w.file) + QLatin1Char(' ')
                + QString::fromLatin1(zone == "UTC" ? w.inUtc : w.inBerlin);
    }
    QCOMPARE(shown, expected);
}

QTEST_MAIN(TstFileDates)
#include "tst_filedates.moc"
