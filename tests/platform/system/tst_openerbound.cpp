// SPDX-License-Identifier: MIT
#include "gate.h"
#include "shellopener.h"

#include <QTest>
#include <QTimer>

#include <atomic>

using namespace std::chrono_literals;

// An open whose file system stalls costs the caller at most the bound, and what comes back late
// starts nothing.
class TstOpenerBound : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void slowLaunchWithinTheBoundGivesItsResult_data();
    void slowLaunchWithinTheBoundGivesItsResult();
    void stalledLaunchTimesOutAndStartsNothingLater();
    void launchUnderWayAtTheBoundCountsAsStarted();
    void badPathsFailBeforeAnyLaunch_data();
    void badPathsFailBeforeAnyLaunch();
};

void TstOpenerBound::slowLaunchWithinTheBoundGivesItsResult_data()
{
    QTest::addColumn<int>("result");
    QTest::newRow("started") << int(ShellOpener::Started);
    QTest::newRow("no application") << int(ShellOpener::NoAssociation);
    QTest::newRow("file not found") << int(ShellOpener::FileNotFound);
}

void TstOpenerBound::slowLaunchWithinTheBoundGivesItsResult()
{
    QFETCH(int, result);
    const std::shared_ptr<Gate> gate = Gate::make();
    auto seen = std::make_shared<QList<QByteArray>>();
    ShellOpener opener(
        [gate, seen, result](const QByteArray &path, const QByteArray &directory, BoundedWorker &) {
            *seen = { path, directory };
            return gate->pass() ? result : 0;
        },
        10s);
    // Only the GUI thread's event loop opens the gate: the wait goes on delivering events.
    QTimer::singleShot(0, this, [gate] { gate->open(true); });

    QCOMPARE(opener.open("/files/a b.txt", "/files"), result);
    QCOMPARE(*seen, (QList<QByteArray> { "/files/a b.txt", "/files" }));
}

void TstOpenerBound::stalledLaunchTimesOutAndStartsNothingLater()
{
    const std::shared_ptr<Gate> gate = Gate::make();
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto sawAbandoned = std::make_shared<std::atomic<bool>>(false);
    ShellOpener opener(
        [gate, started, sawAbandoned](const QByteArray &, const QByteArray &, BoundedWorker &worker) {
            gate->pass(); // the content type lookup hangs on the file
            if (!worker.commit()) {
                *sawAbandoned = true;
                return int(ShellOpener::TimedOut);
            }
            *started = true;
            return int(ShellOpener::Started);
        },
        100ms);

    QCOMPARE(opener.open("/stalled/file.txt", "/stalled"), int(ShellOpener::TimedOut));
    // a failure, and not the one that is reported to the user
    QVERIFY(ShellOpener::TimedOut <= 32 && ShellOpener::TimedOut != ShellOpener::NoAssociation);

    gate->open(true);
    gate->waitPassed(1);
    QTRY_VERIFY(*sawAbandoned);
    QVERIFY(!*started);
}

// The program's start had begun when the bound passed: it cannot be called back, and the open does
// not claim that nothing was started.
void TstOpenerBound::launchUnderWayAtTheBoundCountsAsStarted()
{
    const std::shared_ptr<Gate> gate = Gate::make();
    ShellOpener opener(
        [gate](const QByteArray &, const QByteArray &, BoundedWorker &worker) {
            if (!worker.commit())
                return int(ShellOpener::TimedOut);
            gate->pass(); // the program's start waits on the file system
            return int(ShellOpener::Started);
        },
        100ms);
    QCOMPARE(opener.open("/stalled/file.txt", "/stalled"), int(ShellOpener::Started));
    gate->open(true);
    gate->waitPassed(1);
}

void TstOpenerBound::badPathsFailBeforeAnyLaunch_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("directory");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty path") << QByteArray() << QByteArray("/d") << int(ShellOpener::FileNotFound);
    QTest::newRow("NUL in the path") << QByteArray("/d/a\0b", 6) << QByteArray("/d")
                                     << int(ShellOpener::FileNotFound);
    QTest::newRow("NUL in the directory")
        << QByteArray("/d/a") << QByteArray("/d\0x", 4) << int(ShellOpener::PathNotFound);
}

void TstOpenerBound::badPathsFailBeforeAnyLaunch()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, directory);
    QFETCH(int, expected);
    auto launched = std::make_shared<std::atomic<int>>(0);
    ShellOpener opener([launched](const QByteArray &, const QByteArray &, BoundedWorker &) {
        ++*launched;
        return int(ShellOpener::Started);
    });
    QCOMPARE(opener.open(path, directory), expected);
    QCOMPARE(launched->load(), 0);
}

QTEST_GUILESS_MAIN(TstOpenerBound)
#include "tst_openerbound.moc"
