// SPDX-License-Identifier: MIT
#include "form1.h"

#include "browserwindowfixture.h"
#include "oddnames.h"
#include "xdgfixture.h"

#include <unistd.h>

using namespace dorvane;

// A double-click in the browser's file list opens the file with the default application of a desktop
// of the test's own, through the real opener; the application records what it got.
class TstOpening : public QObject, public BrowserWindowFixture {
    Q_OBJECT

public:
    enum Outcome { Opened, NoApplication, Deleted };
    Q_ENUM(Outcome)

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void doubleClickOpensTheFile_data();
    void doubleClickOpensTheFile();

private:
    XdgFixture m_xdg;
    int m_driveCount = 0;
};

void TstOpening::initTestCase()
{
    if (const QString missing = XdgFixture::missingTool(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    const QString error = m_xdg.setUp();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TstOpening::init()
{
    QVERIFY(m_xdg.forgetRuns());
}

void TstOpening::cleanup()
{
    closeWindow();
}

void TstOpening::doubleClickOpensTheFile_data()
{
    QTest::addColumn<QByteArray>("file"); // relative to the drive's root
    QTest::addColumn<Outcome>("outcome");

    for (const OddName &odd : oddNames(".tstopen"))
        QTest::newRow(odd.tag) << odd.name << Opened;
    // would draw as "evilnepotst.txt.sh"; opened by its real type
    QTest::newRow("right-to-left override") << QByteArray("evil\xe2\x80\xae"
                                                          "hs.txt.tstopen")
                                            << Opened;
    QTest::newRow("entry taking URIs") << QByteArray("Upper #1 %41.tstopenuri") << Opened;
    QTest::newRow("file in a subdirectory") << QByteArray("sub dir/inner.tstopen") << Opened;
    QTest::newRow("type without application") << QByteArray("orphan.tstnone") << NoApplication;
    QTest::newRow("deleted after listing") << QByteArray("gone.tstopen") << Deleted;
}

void TstOpening::doubleClickOpensTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(Outcome, outcome);

    // every case gets a drive of its own, so its list shows only its own file
    const QByteArray drive = "drive" + QByteArray::number(++m_driveCount);
    QVERIFY(m_xdg.createFile(drive + '/' + file));
    const QByteArray root = m_xdg.files() + '/' + drive;
    const QByteArray path = root + '/' + file;
    const QByteArray directory = path.left(path.lastIndexOf('/'));

    m_drives.list = { Drive { QFile::decodeName(root), QString() } };
    // the real file system and the real opener
    openWindow({ nullptr, &m_drives, &m_dialogs, nullptr });

    if (directory != root) {
        // the user opens the drive and clicks the directory, whose files the list then shows
        QVERIFY(driveNode());
        TreeNode *dirNode = nullptr;
        for (TreeNode *child : driveNode()->childNodes()) {
            if (child->path() == directory)
                dirNode = child;
        }
        QVERIFY(dirNode);
        clickNode(dirNode);
    }

    ListItem *item = listItemWithPath(*m_form, path);
    QVERIFY(item);
    if (outcome == Deleted)
        QCOMPARE(unlink(path.constData()), 0);
    doubleClickItem(*m_form, item);

    const std::optional<QList<XdgFixture::Run>> runs = m_xdg.runsBeforeSentinel(outcome == Opened ? 1 : 0);
    QVERIFY(runs);
    if (outcome == Opened) {
        QCOMPARE(runs->size(), 1);
        QCOMPARE(runs->first().arguments, QList<QByteArray> { path });
        QCOMPARE(runs->first().workingDirectory, directory);
    } else {
        QCOMPARE(runs->size(), 0);
    }

    if (outcome == NoApplication) {
        QCOMPARE(m_dialogs.calls.size(), 1);
        const ScriptedDialogs::Call &call = m_dialogs.calls.first();
        QCOMPARE(call.kind, ScriptedDialogs::Call::Message);
        QCOMPARE(call.prompt, QStringLiteral("Mit dieser Datei ist keine Anwendung verknüpft."));
        QCOMPARE(call.buttons, int(Dialogs::Information));
        QCOMPARE(call.title, QString());
    } else {
        QCOMPARE(m_dialogs.calls.size(), 0);
    }
}

QTEST_MAIN(TstOpening)
#include "tst_opening.moc"
