// SPDX-License-Identifier: MIT
#include "drivelistbox.h"
#include "useractions.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

// The drive list over the drive letters of this system, as the window makes it. A letter whose
// questions never come back (named in OSTELION_HUNG_LETTER, as tests/wine/hungletter.sh makes one
// under Wine) shows by its letter alone and holds neither the start, nor the opening, nor a pick.
class TstWinDriveList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsOpensAndPicksBesideAHungLetter();

private:
    static int entryOf(const QComboBox &box, const QString &text)
    {
        for (int i = 0; i < box.count(); ++i) {
            if (box.itemText(i) == text || box.itemText(i).startsWith(text + u" ["_qs))
                return i;
        }
        return -1;
    }
};

void TstWinDriveList::startsOpensAndPicksBesideAHungLetter()
{
    const QString hung = qEnvironmentVariable("OSTELION_HUNG_LETTER").toLower();
    const qint64 bound = fileSystemBound.count();
    QElapsedTimer clock;
    clock.start();
    DriveListBox box;
    const qint64 made = clock.elapsed();
    qInfo("drive list made in %lld ms%s", made,
        hung.isEmpty() ? "" : qPrintable(u" beside the hung "_qs + hung));
    // the start waits for the drive of the current directory alone
    QVERIFY2(made < bound, qPrintable(QString::number(made)));
    QVERIFY(!box.driveRoot().isEmpty());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy changes(&box, &DriveListBox::Change);

    QTRY_VERIFY(entryOf(box, u"c:"_qs) >= 0);
    if (!hung.isEmpty()) {
        // listed by its letter alone: it has not answered
        const int at = entryOf(box, hung + u":"_qs);
        QVERIFY(at >= 0);
        QCOMPARE(box.itemText(at), hung + u":"_qs);
    }

    clock.restart();
    box.showPopup();
    const qint64 opened = clock.elapsed();
    qInfo("drive list opened in %lld ms", opened);
    QVERIFY2(opened < bound, qPrintable(QString::number(opened)));
    QTRY_VERIFY(box.view()->isVisible());
    QTRY_VERIFY(entryOf(box, u"c:"_qs) >= 0);
    takeFromOpenList(&box, entryOf(box, u"c:"_qs));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(box.driveRoot(), QByteArray("C:\\"));

    if (!hung.isEmpty()) {
        // picked, the letter that hangs is a drive that is not ready: the window reads nothing of it
        clock.restart();
        chooseFromList(&box, entryOf(box, hung + u":"_qs));
        const qint64 picked = clock.elapsed();
        qInfo("hung letter picked in %lld ms", picked);
        QVERIFY2(picked < bound, qPrintable(QString::number(picked)));
        QCOMPARE(changes.count(), 2);
        QCOMPARE(box.drive(), hung + u":"_qs);
        QCOMPARE(box.driveRoot(), QByteArray());
        // past its bound it still stands there, not ready, and the other drives are still there
        QTRY_VERIFY_WITH_TIMEOUT(box.isComplete(), int(3 * bound));
        QCOMPARE(box.itemText(entryOf(box, hung + u":"_qs)), hung + u":"_qs);
        const QString live = qEnvironmentVariable("OSTELION_LIVE_LETTER").toLower();
        if (!live.isEmpty()) {
            chooseFromList(&box, entryOf(box, live + u":"_qs));
            QCOMPARE(changes.count(), 3);
            QCOMPARE(box.driveRoot(), (live.toUpper() + u":\\"_qs).toLatin1());
        }
    }
}

QTEST_MAIN(TstWinDriveList)
#include "tst_windrivelist.moc"
