// SPDX-License-Identifier: MIT
#include "boundedwait.h"

#include "gate.h"

#include <QSemaphore>
#include <QTest>
#include <QTimer>

#include <memory>
#include <thread>

using namespace std::chrono_literals;

// Work on threads of their own, waited for within one bound: what is given up, what is not, and that
// a worker given up touches nothing more.
class TstBoundedWait : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void workRunsOnItsOwnThreadWhileEventsGoOn();
    void stuckCallIsGivenUpAndItsWorkerStops();
    void noWorkerWritesOnceTheWaitHasGivenUp();
    void workerNotYetBegunRunsNothingOnceGivenUp();
    void workersBetweenCallsSendNoThreadIntoADeadVolume();
    void onlyACallCountsAgainstTheBound_data();
    void onlyACallCountsAgainstTheBound();
    void eachCallCountsFromItsOwnStart();
    void workThatNeverStallsEndsAtTheDeadline();
    void stopRequestEndsTheWait();
    void commitAndGivingUpAreOneStep_data();
    void commitAndGivingUpAreOneStep();
};

void TstBoundedWait::workRunsOnItsOwnThreadWhileEventsGoOn()
{
    // the work waits until a timer of this thread has fired: only an event loop running during the
    // wait lets it finish in time
    auto timerFired = std::make_shared<QSemaphore>();
    auto workThread = std::make_shared<std::thread::id>();
    QTimer::singleShot(0, [timerFired] { timerFired->release(); });
    const BoundedWork::Outcome outcome = BoundedWork::run(
        [timerFired, workThread](BoundedWorker &worker) {
            *workThread = std::this_thread::get_id();
            worker.call([&] { timerFired->tryAcquire(1, 10000); });
        },
        2s);
    QCOMPARE(outcome, BoundedWork::Outcome::Finished);
    QVERIFY(*workThread != std::this_thread::get_id());
    QCOMPARE(timerFired->available(), 0);
}

void TstBoundedWait::stuckCallIsGivenUpAndItsWorkerStops()
{
    struct Shared {
        std::shared_ptr<Gate> gate = Gate::make();
        std::atomic<int> calls { 0 };
        std::atomic<bool> leftCall { true }; // what call() said to the stuck worker
        int touched = 0; // written between calls
    };
    auto shared = std::make_shared<Shared>();
    const std::shared_ptr<BoundedWork> work = BoundedWork::start([shared](BoundedWorker &worker) {
        for (;;) {
            // the third call never comes back by itself
            const bool left = worker.call([&] {
                if (++shared->calls == 3)
                    shared->gate->pass();
            });
            if (shared->calls == 3)
                shared->leftCall = left;
            if (!left)
                return;
            ++shared->touched;
        }
    });
    QCOMPARE(work->wait(100ms), BoundedWork::Outcome::GivenUp);
    QVERIFY(work->isGivenUp());
    QVERIFY(work->hasCallUnderWay());
    QCOMPARE(shared->calls.load(), 3);
    QCOMPARE(shared->touched, 2);

    shared->gate->open();
    QTRY_VERIFY(work->isFinished());
    // the call that came back late learnt that it no longer counts, and went
    QVERIFY(!shared->leftCall);
    QVERIFY(!work->hasCallUnderWay());
    QCOMPARE(shared->touched, 2);
    QCOMPARE(shared->calls.load(), 3);
}

// Worker 0 is stuck; the others make quick calls and write after each. Once wait() has given up they
// neither write nor begin a call, whatever they were doing at that moment.
void TstBoundedWait::noWorkerWritesOnceTheWaitHasGivenUp()
{
    constexpr int workers = 4;
    struct Shared {
        std::shared_ptr<Gate> gate = Gate::make();
        std::atomic<int> next { 0 };
        int writes[workers] = {}; // each worker's own, read by the waiter
        std::atomic<int> callsBegun { 0 };
    };
    auto shared = std::make_shared<Shared>();
    const std::shared_ptr<BoundedWork> work = BoundedWork::start(
        [shared](BoundedWorker &worker) {
            const int me = shared->next++;
            if (me == 0) {
                worker.call([&] { shared->gate->pass(); });
                return;
            }
            while (worker.call([&] { ++shared->callsBegun; }))
                ++shared->writes[me];
        },
        workers);
    QCOMPARE(work->wait(100ms), BoundedWork::Outcome::GivenUp);
    int seen[workers];
    std::copy(std::begin(shared->writes), std::end(shared->writes), seen);
    const int begun = shared->callsBegun;

    shared->gate->open();
    QTRY_VERIFY(work->isFinished());
    QVERIFY(std::equal(std::begin(seen), std::end(seen), std::begin(shared->writes)));
    // a call already entered when the waiter gave up may still run, none after
    QVERIFY(shared->callsBegun - begun <= workers - 1);
    QVERIFY(begun > 0);
}

// Given up right after its start, before its threads have begun: a worker whose thread begins
// later runs nothing of its work, so nothing it writes before its first call changes after giveUp().
void TstBoundedWait::workerNotYetBegunRunsNothingOnceGivenUp()
{
    constexpr int rounds = 200;
    constexpr int workers = 2;
    for (int round = 0; round < rounds; ++round) {
        auto written = std::make_shared<std::atomic<int>>(0);
        const std::shared_ptr<BoundedWork> work = BoundedWork::start(
            [written](BoundedWorker &worker) {
                ++*written; // the worker's own setting up, as the sort of the files to ask
                worker.call([] {});
            },
            workers);
        work->giveUp();
        const int seen = *written;
        const QDeadlineTimer cameBack(10s);
        while (!work->isFinished() && !cameBack.hasExpired())
            std::this_thread::yield();
        QVERIFY(work->isFinished());
        QVERIFY2(*written == seen, qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

// A volume dies while the workers are between two calls: the work is given up, and none of them
// sends its thread into the dead volume after that. Giving up waits for a worker between its calls
// until it reaches the next one, which it does not begin.
void TstBoundedWait::workersBetweenCallsSendNoThreadIntoADeadVolume()
{
    constexpr int workers = 4;
    const std::shared_ptr<Gate> between = Gate::make(); // where each worker is between its two calls
    const std::shared_ptr<Gate> deadVolume = Gate::make(); // a call there never comes back
    auto paused = std::make_shared<QSemaphore>();
    const std::shared_ptr<BoundedWork> work = BoundedWork::start(
        [=](BoundedWorker &worker) {
            if (!worker.call([] {}))
                return;
            paused->release();
            between->pass();
            worker.call([&] { deadVolume->pass(); });
        },
        workers);
    QVERIFY(paused->tryAcquire(workers, 10000));
    std::thread givingUp([work] { work->giveUp(); });
    QTRY_VERIFY(work->isGivenUp());
    between->open();
    givingUp.join();
    QTRY_VERIFY(work->isFinished() || deadVolume->arrived() > 0);
    const int held = deadVolume->arrived(); // the threads the dead volume holds
    deadVolume->open();
    QCOMPARE(held, 0);
    QTRY_VERIFY(work->isFinished());
}

void TstBoundedWait::onlyACallCountsAgainstTheBound_data()
{
    QTest::addColumn<int>("pauseBetweenCalls"); // in quarters of the bound
    QTest::addColumn<int>("callLength"); // in quarters of the bound
    QTest::newRow("many calls, each within the bound") << 0 << 1;
    QTest::newRow("a long pause between two calls") << 5 << 0;
}

// A work that takes longer than the bound as a whole, and a worker that is done at once beside it,
// is waited for to its end.
void TstBoundedWait::onlyACallCountsAgainstTheBound()
{
    QFETCH(int, pauseBetweenCalls);
    QFETCH(int, callLength);
    constexpr auto bound = 200ms;
    const auto quarter = bound / 4;
    auto next = std::make_shared<std::atomic<int>>(0);
    auto calls = std::make_shared<std::atomic<int>>(0);
    const BoundedWork::Outcome outcome = BoundedWork::run(
        [=](BoundedWorker &worker) {
            if ((*next)++ > 0)
                return; // done at once, and never stalled for it
            for (int i = 0; i < 6; ++i) {
                if (!worker.call([&] { std::this_thread::sleep_for(quarter * callLength); }))
                    return;
                ++*calls;
                std::this_thread::sleep_for(quarter * pauseBetweenCalls);
            }
        },
        bound, 3);
    QCOMPARE(outcome, BoundedWork::Outcome::Finished);
    QCOMPARE(calls->load(), 6);
}

// A slow volume: each call takes well over a quarter of the bound, so that the waiter sees it under way
// at more than one look, and the calls together take several bounds. None is given up: a call's time
// counts from its own start, not from the first call seen.
void TstBoundedWait::eachCallCountsFromItsOwnStart()
{
    constexpr auto bound = 1000ms;
    constexpr int callCount = 5;
    auto calls = std::make_shared<std::atomic<int>>(0);
    const BoundedWork::Outcome outcome = BoundedWork::run(
        [=](BoundedWorker &worker) {
            for (int i = 0; i < callCount; ++i) {
                if (!worker.call([&] { std::this_thread::sleep_for(bound * 6 / 10); }))
                    return;
                ++*calls;
            }
        },
        bound);
    QCOMPARE(outcome, BoundedWork::Outcome::Finished);
    QCOMPARE(calls->load(), callCount);
}

// Calls that each answer at once, without end: no call trips the bound, the deadline ends the wait,
// and the worker stops at its next call.
void TstBoundedWait::workThatNeverStallsEndsAtTheDeadline()
{
    const std::shared_ptr<BoundedWork> work = BoundedWork::start([](BoundedWorker &worker) {
        while (worker.call([] {}))
            ;
    });
    QCOMPARE(work->wait(1h, QDeadlineTimer(100ms)), BoundedWork::Outcome::GivenUp);
    QTRY_VERIFY(work->isFinished());
}

void TstBoundedWait::stopRequestEndsTheWait()
{
    bool stop = false;
    BoundedWork::setStopRequest([&stop] { return stop; });
    const std::shared_ptr<Gate> gate = Gate::make();
    QTimer::singleShot(0, this, [&stop] { stop = true; });
    const BoundedWork::Outcome outcome
        = BoundedWork::run([gate](BoundedWorker &worker) { worker.call([&] { gate->pass(); }); }, 1h);
    BoundedWork::setStopRequest({});
    gate->open();
    QCOMPARE(outcome, BoundedWork::Outcome::GivenUp);
}

void TstBoundedWait::commitAndGivingUpAreOneStep_data()
{
    QTest::addColumn<bool>("commitFirst");
    QTest::newRow("given up, then the launch wants to begin") << false;
    QTest::newRow("the launch begun, then given up") << true;
}

// A launch commits right before it starts a program; a waiter that gives up either comes first, and
// the commit fails, or sees the commit.
void TstBoundedWait::commitAndGivingUpAreOneStep()
{
    QFETCH(bool, commitFirst);
    const std::shared_ptr<Gate> gate = Gate::make();
    auto committed = std::make_shared<std::atomic<int>>(-1);
    const std::shared_ptr<BoundedWork> work = BoundedWork::start([=](BoundedWorker &worker) {
        worker.call([&] {
            if (commitFirst)
                *committed = worker.commit();
            gate->pass(); // the lookup, or the program's start, does not come back in time
            if (!commitFirst)
                *committed = worker.commit();
        });
    });
    QCOMPARE(work->wait(100ms), BoundedWork::Outcome::GivenUp);
    QCOMPARE(work->isCommitted(), commitFirst);
    gate->open();
    QTRY_VERIFY(work->isFinished());
    QCOMPARE(committed->load(), int(commitFirst));
    QCOMPARE(work->isCommitted(), commitFirst);
}

QTEST_MAIN(TstBoundedWait)
#include "tst_boundedwait.moc"
