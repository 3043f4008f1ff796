// SPDX-License-Identifier: MIT
#include "gate.h"
#include "oddnames.h"
#include "shellopener.h"
#include "xdgfixture.h"

#include <QTest>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

// Opens real files through GIO on a desktop of the test's own, whose application records what it got.
class TstShellOpener : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void startsDefaultApplicationWithExactlyTheFile_data();
    void startsDefaultApplicationWithExactlyTheFile();
    void failsWithoutStartingAnything_data();
    void failsWithoutStartingAnything();
    void launchGivenUpBeforeItsStartStartsNothing();

private:
    XdgFixture m_xdg;
    ShellOpener m_opener;
};

void TstShellOpener::initTestCase()
{
    if (const QString missing = XdgFixture::missingTool(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    const QString error = m_xdg.setUp();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TstShellOpener::init()
{
    QVERIFY(m_xdg.forgetRuns());
}

void TstShellOpener::startsDefaultApplicationWithExactlyTheFile_data()
{
    QTest::addColumn<QByteArray>("file"); // created under the files directory
    QTest::addColumn<QByteArray>("path"); // as handed to the opener
    QTest::addColumn<QByteArray>("directory");

    const QByteArray files = m_xdg.files();
    auto inFiles = [&](const char *tag, const QByteArray &name) {
        QTest::newRow(tag) << name << files + '/' + name << files;
    };
    for (const OddName &odd : oddNames(".tstopen"))
        inFiles(odd.tag, odd.name);
    // GIO hands a local file to a URI-taking entry as its path too, unless the URI holds a "#"
    inFiles("entry taking URIs", "caf\xe9 #1 %41.tstopenuri");
    QTest::newRow("file in a subdirectory")
        << QByteArray("sub dir/inner.tstopen") << files + "/sub dir/inner.tstopen" << files + "/sub dir";
    QTest::newRow("name relative to the directory")
        << QByteArray("sub dir/relative.tstopen") << QByteArray("relative.tstopen") << files + "/sub dir";
    QTest::newRow("root as directory")
        << QByteArray("rooted.tstopen") << files + "/rooted.tstopen" << QByteArray("/");
}

void TstShellOpener::startsDefaultApplicationWithExactlyTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, directory);
    QVERIFY(m_xdg.createFile(file));

    QCOMPARE(m_opener.open(path, directory), int(ShellOpener::Started));

    const std::optional<QList<XdgFixture::Run>> runs = m_xdg.runsBeforeSentinel(1);
    QVERIFY(runs);
    QCOMPARE(runs->size(), 1);
    QCOMPARE(runs->first().arguments, QList<QByteArray> { m_xdg.files() + '/' + file });
    QCOMPARE(runs->first().workingDirectory, XdgFixture::canonical(directory));
    // Nobody waits for the program, so it must not stay behind as our child
    QCOMPARE(waitpid(pid_t(runs->first().processId), nullptr, WNOHANG), pid_t(-1));
    QCOMPARE(errno, ECHILD);
}

void TstShellOpener::failsWithoutStartingAnything_data()
{
    QTest::addColumn<QByteArray>("file"); // created under the files directory, or none
    QTest::addColumn<QByteArray>("linkTarget"); // path becomes a symbolic link to it, or not
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("directory");
    QTest::addColumn<int>("expected");

    const QByteArray files = m_xdg.files() + '/';
    const QByteArray none;
    QTest::newRow("type without application")
        << QByteArray("orphan.tstnone") << none << files + "orphan.tstnone" << m_xdg.files()
        << int(ShellOpener::NoAssociation);
    QTest::newRow("file no longer there")
        << none << none << files + "gone.tstopen" << m_xdg.files() << int(ShellOpener::FileNotFound);
    QTest::newRow("dangling link") << none << QByteArray("no-such-target") << files + "dangling.tstopen"
                                   << m_xdg.files() << int(ShellOpener::FileNotFound);
    QTest::newRow("directory no longer there")
        << QByteArray("stays.tstopen") << none << files + "stays.tstopen" << files + "gone"
        << int(ShellOpener::PathNotFound);
    QTest::newRow("file under a missing directory")
        << none << none << files + "gone/x.tstopen" << m_xdg.files() << int(ShellOpener::PathNotFound);
    // Cut at the NUL the path would name the existing file in front of it
    QTest::newRow("NUL inside the name")
        << QByteArray("cut.tstopen") << none << files + QByteArray("cut.tstopen\0.x", 14) << m_xdg.files()
        << int(ShellOpener::FileNotFound);
}

void TstShellOpener::failsWithoutStartingAnything()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, linkTarget);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, directory);
    QFETCH(int, expected);
    if (!file.isEmpty())
        QVERIFY(m_xdg.createFile(file));
    if (!linkTarget.isEmpty())
        QCOMPARE(symlink(linkTarget.constData(), path.constData()), 0);

    QCOMPARE(m_opener.open(path, directory), expected);

    const std::optional<QList<XdgFixture::Run>> runs = m_xdg.runsBeforeSentinel();
    QVERIFY(runs);
    QCOMPARE(runs->size(), 0);
}

// The desktop's launcher, given up while the file system held its lookup: when the lookup comes
// back the program is not started.
void TstShellOpener::launchGivenUpBeforeItsStartStartsNothing()
{
    QVERIFY(m_xdg.createFile("late.tstopen"));
    const QByteArray path = m_xdg.files() + "/late.tstopen";
    const QByteArray directory = m_xdg.files();
    const std::shared_ptr<Gate> gate = Gate::make();
    auto result = std::make_shared<std::atomic<int>>(0);
    const std::shared_ptr<BoundedWork> work
        = BoundedWork::start([gate, result, path, directory](BoundedWorker &worker) {
              worker.call([&] {
                  gate->pass(); // the stalled part of the lookup
                  *result = ShellOpener::launchWithDefaultApplication(path, directory, worker);
              });
          });
    QCOMPARE(work->wait(std::chrono::milliseconds(100)), BoundedWork::Outcome::GivenUp);
    gate->open();
    QTRY_VERIFY(work->isFinished());
    QCOMPARE(result->load(), int(ShellOpener::TimedOut));
    QVERIFY(!work->isCommitted());

    const std::optional<QList<XdgFixture::Run>> runs = m_xdg.runsBeforeSentinel();
    QVERIFY(runs);
    QCOMPARE(runs->size(), 0);
}

QTEST_GUILESS_MAIN(TstShellOpener)
#include "tst_shellopener.moc"
