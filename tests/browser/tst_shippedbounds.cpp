// SPDX-License-Identifier: MIT
#include "form1.h"

#include "browserwindowfixture.h"
#include "endlessfilesystem.h"
#include "heldfilesystem.h"

#include <QElapsedTimer>

#include <chrono>

using namespace dorvane;
using namespace std::chrono_literals;

// How long the browser window keeps a user waiting at most, with its bounds as shipped (the README's
// figures): a directory call that does not come back is given up after 5 s, a listing that never
// ends after 30 s. The window comes back within a look of the bound, never before it, so that a
// slow but live volume keeps its chance; the slack above covers a slow machine, not a longer bound.
//
// The drive: Endlos/ (empty on disk), Tot/ a.txt, Weiter/ x.txt; the root's nodes are VENDLOS2,
// VTOT3 and VWEITER4.
class TstShippedBounds : public QObject, public BrowserWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { closeWindow(); }

    void deadDirectoryGivesTheWindowBackAfterFiveSeconds();
    void listingThatNeverEndsGivesTheWindowBackAfterThirtySeconds();

private:
    // How long a click on the node kept the window.
    qint64 clickTime(const QString &key);
};

namespace {

constexpr auto callBound = 5s; // as the README says
constexpr auto wholeReadBound = 30s;
// a look at the calls under way comes every quarter of the bound
constexpr auto slack = 3s;

qint64 ms(std::chrono::milliseconds t)
{
    return t.count();
}

} // namespace

void TstShippedBounds::init()
{
    ScratchTree &t = newDrive();
    QVERIFY(t.isValid());
    QVERIFY(t.dir("Endlos"));
    QVERIFY(t.dir("Tot"));
    QVERIFY(t.file("Tot/a.txt"));
    QVERIFY(t.dir("Weiter"));
    QVERIFY(t.file("Weiter/x.txt", 7));
}

qint64 TstShippedBounds::clickTime(const QString &key)
{
    QElapsedTimer clicked;
    clicked.start();
    clickNode(key);
    return clicked.elapsed();
}

void TstShippedBounds::deadDirectoryGivesTheWindowBackAfterFiveSeconds()
{
    HeldFileSystem fs;
    // the window's bounds as it makes them itself
    openWindow({ &fs, &m_drives, &m_dialogs, &m_opener });
    fs.hold(HeldFileSystem::Call::First, onDrive("Tot"));
    const qint64 held = clickTime(QStringLiteral("VTOT3"));
    QVERIFY(fs.isHolding());
    QVERIFY2(held >= ms(callBound) - 50, qPrintable(QString::number(held)));
    QVERIFY2(held < ms(callBound * 5 / 4 + slack), qPrintable(QString::number(held)));
    QCOMPARE(listTexts(), QStringList());
    QCOMPARE(m_form->mousePointer(), int(Form1::ArrowPointer));

    // the window goes on
    clickNode(QStringLiteral("VWEITER4"));
    QCOMPARE(listTexts(), QStringList { "x.txt" });
    fs.release();
    QTRY_COMPARE(fs.callsUnderWay(), 0);
}

void TstShippedBounds::listingThatNeverEndsGivesTheWindowBackAfterThirtySeconds()
{
    EndlessFileSystem fs(onDrive("Endlos"));
    openWindow({ &fs, &m_drives, &m_dialogs, &m_opener });
    const qint64 held = clickTime(QStringLiteral("VENDLOS2"));
    QVERIFY(fs.namesListed() > DirectoryScan::fileCapacity);
    QVERIFY2(held >= ms(wholeReadBound) - 50, qPrintable(QString::number(held)));
    QVERIFY2(held < ms(wholeReadBound + slack), qPrintable(QString::number(held)));
    QCOMPARE(m_form->mousePointer(), int(Form1::ArrowPointer));

    clickNode(QStringLiteral("VWEITER4"));
    QCOMPARE(listTexts(), QStringList { "x.txt" });
}

QTEST_MAIN(TstShippedBounds)
#include "tst_shippedbounds.moc"
