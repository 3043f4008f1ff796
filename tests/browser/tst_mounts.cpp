// SPDX-License-Identifier: MIT
#include "form1.h"

#include "browserwindowfixture.h"
#include "drivelistbox.h"

#include <QApplication>

using namespace dorvane;

// The browser window while volumes are mounted and unmounted under it: one mounted later is offered
// and loads; one that went before the user took it is a drive that is not ready, whatever is left in
// the directory it was mounted on.
class TstMounts : public QObject, public BrowserWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void aVolumeMountedLaterIsOfferedAndLoads();
    void aVolumeGoneWhenTakenShowsItsDriveNodeAlone();
};

void TstMounts::init()
{
    QVERIFY(newDrive().dir("Programme"));
}

void TstMounts::cleanup()
{
    closeWindow();
}

void TstMounts::aVolumeMountedLaterIsOfferedAndLoads()
{
    openWindow();
    ScratchTree stick;
    QVERIFY(stick.dir("Fotos"));
    QVERIFY(stick.file("Liste.txt"));
    m_drives.list.append({ QFile::decodeName(stick.path()), QStringLiteral("Stick") });

    chooseFromList(m_form->Drive1, 1);
    QCOMPARE(m_form->Drive1->currentText(), QFile::decodeName(stick.path()) + " [Stick]");
    QCOMPARE(driveNode()->text(), QFile::decodeName(stick.path()));
    QCOMPARE(childKeys(driveNode()), QStringList { "VFOTOS2" });
    QCOMPARE(listTexts(), QStringList { "liste.txt" });
}

void TstMounts::aVolumeGoneWhenTakenShowsItsDriveNodeAlone()
{
    // the directory it was mounted on, which the system leaves empty, holds names here: the window
    // must not show them
    ScratchTree stick;
    QVERIFY(stick.dir("Fotos"));
    QVERIFY(stick.file("liste.txt"));
    m_drives.list.append({ QFile::decodeName(stick.path()), QString() });
    openWindow();
    clickNode("VPROGRAMME2");
    const int reads = m_fs.firstCalls;

    // unmounted while the list is open, before the user takes it
    openList(m_form->Drive1);
    m_drives.list.removeLast();
    takeFromOpenList(m_form->Drive1, 1);

    QCOMPARE(tree()->Nodes()->count(), 1);
    QCOMPARE(driveNode()->key(), QStringLiteral("A 1"));
    QCOMPARE(driveNode()->text(), QFile::decodeName(stick.path()));
    QVERIFY(driveNode()->tagIs(u"Laufwerk"));
    QVERIFY(listTexts().isEmpty());
    QCOMPARE(m_form->keyCounter, 1);
    QCOMPARE(m_form->selectedPath, QByteArray());
    QCOMPARE(m_fs.firstCalls, reads);
    QVERIFY(m_form->updatesEnabled());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tree()));

    // a click on its node reads nothing either
    clickNode(driveNode());
    QCOMPARE(driveNode()->children(), 0);
    QVERIFY(listTexts().isEmpty());
}

QTEST_MAIN(TstMounts)
#include "tst_mounts.moc"
