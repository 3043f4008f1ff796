// SPDX-License-Identifier: MIT
#include "boundedcall.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>
#include <thread>

using namespace std::chrono_literals;

class TstBoundedCall : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void workRunsOnItsOwnThreadWhileEventsGoOn();
    void stuckCallIsAbandonedAndItsThreadTouchesNothing();
    void othersStartOnlyWhenAsked_data();
    void othersStartOnlyWhenAsked();
};

void TstBoundedCall::workRunsOnItsOwnThreadWhileEventsGoOn()
{
    // the work waits until a timer of this thread has fired: only an event loop running during the
    // wait lets it finish in time
    auto timerFired = std::make_shared<QSemaphore>();
    auto workThread = std::make_shared<std::thread::id>();
    QTimer::singleShot(0, [timerFired] { timerFired->release(); });
    const BoundedCall::Outcome outcome = BoundedCall::run(
        1,
        [timerFired, workThread](CallWatch &watch) {
            *workThread = std::this_thread::get_id();
            if (!watch.enterCall())
                return;
            timerFired->tryAcquire(1, 10000);
            watch.leaveCall();
        },
        2s);
    QCOMPARE(outcome, BoundedCall::Outcome::Finished);
    QVERIFY(*workThread != std::this_thread::get_id());
    QCOMPARE(timerFired->available(), 0);
}

void TstBoundedCall::stuckCallIsAbandonedAndItsThreadTouchesNothing()
{
    struct Shared {
        QSemaphore release;
        QSemaphore returned;
        std::atomic<int> calls { 0 };
        std::atomic<bool> leftCall { false }; // what leaveCall() said to the stuck worker
        std::atomic<int> touched { 0 }; // written after a call, by a worker whose call counted
    };
    auto shared = std::make_shared<Shared>();
    const BoundedCall::Outcome outcome = BoundedCall::run(
        1,
        [shared](CallWatch &watch) {
            for (;;) {
                if (!watch.enterCall())
                    return;
                // the third call never comes back by itself
                if (++shared->calls == 3)
                    shared->release.acquire();
                const bool left = watch.leaveCall();
                if (shared->calls == 3) {
                    shared->leftCall = left;
                    shared->returned.release();
                }
                if (!left)
                    return;
                ++shared->touched;
            }
        },
        100ms);
    QCOMPARE(outcome, BoundedCall::Outcome::Abandoned);
    QCOMPARE(shared->calls.load(), 3);
    QCOMPARE(shared->touched.load(), 2);

    shared->release.release();
    QVERIFY(shared->returned.tryAcquire(1, 10000));
    // the call that came back late learnt that it no longer counts, and went
    QVERIFY(!shared->leftCall);
    QCOMPARE(shared->touched.load(), 2);
    QCOMPARE(shared->calls.load(), 3);
}

void TstBoundedCall::othersStartOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("ask");
    QTest::addColumn<int>("threads");
    QTest::newRow("not asked") << false << 1;
    QTest::newRow("asked") << true << 4;
}

void TstBoundedCall::othersStartOnlyWhenAsked()
{
    QFETCH(bool, ask);
    QFETCH(int, threads);
    auto started = std::make_shared<std::atomic<int>>(0);
    const BoundedCall::Outcome outcome = BoundedCall::runGrowing(
        4,
        [started, ask](CallWatch &watch) {
            ++*started;
            // asking twice, or from every worker, starts no more
            if (ask) {
                watch.startOthers();
                watch.startOthers();
            }
        },
        2s);
    QCOMPARE(outcome, BoundedCall::Outcome::Finished);
    QCOMPARE(started->load(), threads);
}

QTEST_MAIN(TstBoundedCall)
#include "tst_boundedcall.moc"
