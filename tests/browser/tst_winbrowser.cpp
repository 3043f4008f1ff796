// SPDX-License-Identifier: MIT
#include "dialogs.h"
#include "drivelistbox.h"
#include "drivesource.h"
#include "filesystem.h"
#include "form1.h"
#include "gate.h"
#include "listitem.h"
#include "listitems.h"
#include "listview.h"
#include "paths.h"
#include "shellopener.h"
#include "treenode.h"
#include "treenodes.h"
#include "treeview.h"
#include "windrivesource.h"
#include "winnames.h"
#include "winrecording.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

#include <algorithm>
#include <atomic>

using namespace std::chrono_literals;

namespace {

class RecordedDialogs : public Dialogs {
public:
    struct Box {
        QString prompt;
        int buttons;
    };
    QList<Box> boxes;
    void messageBox(const QString &prompt, int buttons, const QString &) override
    {
        boxes.append({ prompt, buttons });
    }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
};

class NamedDrives : public DriveSource {
public:
    QList<Drive> list;
    QList<Drive> drives() const override { return list; }
};

class RecordingOpener : public ShellOpener {
public:
    QList<QByteArrayList> calls;
    int open(const QByteArray &path, const QByteArray &directory) override
    {
        calls.append({ path, directory });
        return Started;
    }
};

// The Windows file system whose listing does not come back until the gate opens: a share whose
// server went away.
class StalledListing : public FileSystem {
public:
    std::shared_ptr<Gate> gate = Gate::make();
    std::optional<DirEntry> first(const QByteArray &dirPath, int mask) override
    {
        gate->pass();
        std::optional<DirEntry> entry = m_real->first(dirPath, mask);
        returned = true;
        return entry;
    }
    // Closes the listing a call given up on left open, so that its directory can be removed.
    void forget() { m_real = makeSystemFileSystem(); }
    std::atomic<bool> returned { false };
    std::optional<DirEntry> next() override { return m_real->next(); }
    std::optional<int> attributes(const QByteArray &path, EntryType hint) override
    {
        return m_real->attributes(path, hint);
    }
    std::optional<QDateTime> fileDateTime(const QByteArray &path) override
    {
        return m_real->fileDateTime(path);
    }
    std::optional<qint64> fileLength(const QByteArray &path) override { return m_real->fileLength(path); }

private:
    std::shared_ptr<FileSystem> m_real = makeSystemFileSystem();
};

// A drive root holding files whose names the test gives as bytes: names that Wine's own file system,
// which keeps them in UTF-8, cannot hold.
class ListedNames : public FileSystem {
public:
    QByteArray root;
    QByteArrayList names;
    std::optional<DirEntry> first(const QByteArray &dirPath, int) override
    {
        m_next = 0;
        m_listing = dirPath == root;
        return next();
    }
    std::optional<DirEntry> next() override
    {
        if (!m_listing || m_next >= names.size())
            return DirEntry {};
        return DirEntry { names.at(m_next++), EntryType::File };
    }
    std::optional<int> attributes(const QByteArray &path, EntryType) override
    {
        return path == root ? attrDirectory : attrNormal;
    }
    std::optional<QDateTime> fileDateTime(const QByteArray &) override { return std::nullopt; }
    std::optional<qint64> fileLength(const QByteArray &) override { return 0; }

private:
    qsizetype m_next = 0;
    bool m_listing = false;
};

QByteArray nativeBytes(const QString &path)
{
    return wtf8FromWide(QDir::toNativeSeparators(path).toStdWString());
}

// A temporary directory standing in for a drive, its root in the drive list's form.
Drive driveOf(const QTemporaryDir &dir)
{
    return { QDir::toNativeSeparators(dir.path()), QString(), nativeBytes(dir.path()) };
}

bool makeFile(const QByteArray &path)
{
    const HANDLE h = CreateFileW(win32Path(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

TreeNode *childWithText(const TreeNode *parent, const QString &text)
{
    for (TreeNode *child : parent->childNodes()) {
        if (child->text() == text)
            return child;
    }
    return nullptr;
}

ListItem *itemWithText(const dorvane::Form1 &form, const QString &text)
{
    ListItems *items = form.ListView1->listItems();
    for (int i = 1; i <= items->count(); ++i) {
        if (items->item(i)->text() == text)
            return items->item(i);
    }
    return nullptr;
}

void doubleClickItem(dorvane::Form1 &form, ListItem *item)
{
    QVERIFY(item);
    ListView *list = form.ListView1;
    list->currentView()->scrollTo(list->listItems()->indexOf(item));
    QTRY_VERIFY(!list->itemRect(item).isEmpty());
    QWidget *viewport = list->currentView()->viewport();
    const QPoint at = list->itemRect(item).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

void showAndActivate(QWidget *form)
{
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
}

} // namespace

// The browser window on the Windows backends: drive letters, the shell's own answer and a listing
// that stalls.
class TstWinBrowser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void driveLetterLoadsAndOpensLikeTheClassicBrowser();
    void typeWithoutApplicationGivesTheShellsMessage();
    void stalledListingFailsWithinTheBound();
    void unpairedSurrogateIsMarkedAndOpenedByItsBytes();
    void everyListedFileOpensInItsOwnFolder_data();
    void everyListedFileOpensInItsOwnFolder();
    void hangingNetworkDriveShowsItsLetterAlone();

private:
    // a stalled call comes back after its test: what it reaches stays alive until the end
    std::shared_ptr<StalledListing> m_stalled = std::make_shared<StalledListing>();
    QTemporaryDir m_scratch;
};

void TstWinBrowser::driveLetterLoadsAndOpensLikeTheClassicBrowser()
{
    // the window opens on the drive of the current directory
    const QString here = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QStringLiteral("C:/")));
    RecordedDialogs dialogs;
    RecordingOpener opener;
    dorvane::Form1 form({ nullptr, nullptr, &dialogs, &opener });
    QDir::setCurrent(here);
    showAndActivate(&form);

    QStringList entries;
    for (int i = 0; i < form.Drive1->count(); ++i)
        entries.append(form.Drive1->itemText(i));
    QVERIFY2(entries.size() >= 2, qPrintable(entries.join(u',')));
    QVERIFY2(entries.first().startsWith(QStringLiteral("c:")), qPrintable(entries.join(u',')));
    QVERIFY2(entries.last().startsWith(QStringLiteral("z:")), qPrintable(entries.join(u',')));
    QVERIFY(form.Drive1->currentText().startsWith(QStringLiteral("c:")));

    TreeNode *drive = form.TreeView1->Nodes()->item(1);
    QVERIFY(drive);
    QCOMPARE(drive->text(), QStringLiteral("c:"));
    QCOMPARE(drive->key(), QStringLiteral("A 1"));
    QCOMPARE(drive->image(), QStringLiteral("HDD"));
    QVERIFY(drive->tagIs(u"Laufwerk"));
    TreeNode *windows = childWithText(drive, QStringLiteral("WINDOWS"));
    QVERIFY(windows);
    QCOMPARE(windows->path(), QByteArray("C:\\windows"));

    // the drive node's box, then WINDOWS: its files with date and size
    QTest::mouseClick(
        form.TreeView1->viewport(), Qt::LeftButton, {}, form.TreeView1->buttonRect(drive).center());
    QTRY_VERIFY(!form.TreeView1->labelRect(windows).isEmpty());
    QTest::mouseClick(
        form.TreeView1->viewport(), Qt::LeftButton, {}, form.TreeView1->labelRect(windows).center());
    ListItem *ini = nullptr;
    QTRY_VERIFY((ini = itemWithText(form, QStringLiteral("win.ini"))));
    QVERIFY(!ini->subItem(1).isEmpty());
    QVERIFY(!ini->subItem(2).isEmpty());

    doubleClickItem(form, ini);
    QTRY_COMPARE(opener.calls.size(), 1);
    QCOMPARE(opener.calls.at(0), (QByteArrayList { "C:\\windows\\win.ini", "C:\\windows" }));
}

void TstWinBrowser::typeWithoutApplicationGivesTheShellsMessage()
{
    QTemporaryDir dir;
    QVERIFY(makeFile(joinPath(nativeBytes(dir.path()), "Liesmich.ostnone")));
    NamedDrives drives;
    drives.list = { driveOf(dir) };
    RecordedDialogs dialogs;
    // the real opener: ShellExecuteW itself answers
    dorvane::Form1 form({ nullptr, &drives, &dialogs, nullptr });
    showAndActivate(&form);

    doubleClickItem(form, itemWithText(form, QStringLiteral("liesmich.ostnone")));
    QTRY_COMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes.at(0).prompt, QStringLiteral("Mit dieser Datei ist keine Anwendung verknüpft."));
    QCOMPARE(dialogs.boxes.at(0).buttons, int(Dialogs::Information));
}

void TstWinBrowser::stalledListingFailsWithinTheBound()
{
    QTemporaryDir dir;
    QVERIFY(makeFile(joinPath(nativeBytes(dir.path()), "a.txt")));
    QVERIFY(CreateDirectoryW(win32Path(joinPath(nativeBytes(dir.path()), "Sub")).c_str(), nullptr));
    NamedDrives drives;
    drives.list = { driveOf(dir) };
    RecordedDialogs dialogs;
    RecordingOpener opener;
    const std::shared_ptr<StalledListing> fs = m_stalled;
    {
        // the window is loaded in its constructor: the root's listing is given up at the bound
        dorvane::Form1 form({ fs.get(), &drives, &dialogs, &opener, 300ms });
        QCOMPARE(fs->gate->arrived(), 1);
        QCOMPARE(form.TreeView1->Nodes()->count(), 1);
        QCOMPARE(form.ListView1->listItems()->count(), 0);
        showAndActivate(&form);
        fs->gate->open();
    }
    QTRY_VERIFY(fs->returned);
    fs->forget();
}

void TstWinBrowser::unpairedSurrogateIsMarkedAndOpenedByItsBytes()
{
    // "A\uD800.TXT" and "B\uDC00.TXT" as the system gives them: their UTF-16 in WTF-8
    ListedNames fs;
    fs.root = "C:\\";
    fs.names = { "A\xED\xA0\x80.TXT", "B\xED\xB0\x80.TXT" };
    NamedDrives drives;
    drives.list = { { QStringLiteral("c:"), QString(), fs.root } };
    RecordedDialogs dialogs;
    RecordingOpener opener;
    dorvane::Form1 form({ &fs, &drives, &dialogs, &opener });
    showAndActivate(&form);

    // each lone surrogate shows as its code, not as a replacement character two names would share
    QStringList texts;
    for (int i = 1; i <= form.ListView1->listItems()->count(); ++i)
        texts.append(form.ListView1->listItems()->item(i)->text());
    QCOMPARE(texts, (QStringList { QStringLiteral("a\\uD800.txt"), QStringLiteral("b\\uDC00.txt") }));

    doubleClickItem(form, itemWithText(form, QStringLiteral("a\\uD800.txt")));
    QTRY_COMPARE(opener.calls.size(), 1);
    QCOMPARE(opener.calls.at(0), (QByteArrayList { "C:\\A\xED\xA0\x80.TXT", "C:\\" }));
}

void TstWinBrowser::everyListedFileOpensInItsOwnFolder_data()
{
    QTest::addColumn<QString>("folder"); // below the drive's root, clicked in the tree first
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("length"); // of the whole path, through folders of its own below folder; 0: none
    QTest::addColumn<QString>("wineCannot"); // why Wine's own shell cannot, where it cannot

    const QString wineStrips = QStringLiteral(
        "Wine's ShellExecute drops a trailing dot or blank even from an extended path before it hands it on");
    QTest::newRow("in the root") << QString() << QStringLiteral("plain.ostbrowse") << 0 << QString();
    QTest::newRow("device name nul") << QString() << QStringLiteral("nul.ostbrowse") << 0 << QString();
    QTest::newRow("device name aux") << QString() << QStringLiteral("aux.ostbrowse") << 0 << QString();
    QTest::newRow("port com1") << QString() << QStringLiteral("com1.ostbrowse") << 0 << QString();
    QTest::newRow("trailing dot") << QString() << QStringLiteral("ende.ostbrowse.") << 0 << wineStrips;
    QTest::newRow("trailing blank") << QString() << QStringLiteral("leer.ostbrowse ") << 0 << wineStrips;
    QTest::newRow("outside the ANSI code page")
        << QString() << QStringLiteral("文件 😀.ostbrowse") << 0 << QString();
    QTest::newRow("folder named as a device")
        << QStringLiteral("CON") << QStringLiteral("inner.ostbrowse") << 0 << QString();
    QTest::newRow("folder with a trailing blank")
        << QStringLiteral("dirblank ") << QStringLiteral("in.ostbrowse") << 0 << QString();
    QTest::newRow("folder with a trailing dot")
        << QStringLiteral("dirdot.") << QStringLiteral("in.ostbrowse") << 0
        << QStringLiteral("Wine starts no program in a directory whose name ends in a dot, and hands on "
                          "the file's path without it");
    QTest::newRow("217 characters") << QString() << QStringLiteral("f217.ostbrowse") << 217 << QString();
    QTest::newRow("317 characters")
        << QString() << QStringLiteral("f317.ostbrowse") << 317
        << QStringLiteral(
               "Wine's ShellExecute takes no file or directory near or past MAX_PATH, in any form");
}

void TstWinBrowser::everyListedFileOpensInItsOwnFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(int, length);
    QFETCH(QString, wineCannot);
    using namespace winrecording;
    if (!wineCannot.isEmpty() && underWine())
        QSKIP(qPrintable(wineCannot));

    const RecorderAssociation association(L".ostbrowse", L"Ostelion.BrowserRecorder");
    QVERIFY(association.isMade());
    // A drive of its own in the class's scratch folder, removed at the end: the started program
    // works in its folder for a moment after it has written its record, and a process's working
    // directory cannot be removed.
    QVERIFY(m_scratch.isValid());
    const QString drive = m_scratch.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(drive));
    const QByteArray nameBytes = wtf8FromWide(name.toStdWString());
    // the folders from the root down to the file's, each made and then clicked in the tree
    QByteArrayList folders;
    QByteArray directory = nativeBytes(drive);
    const auto makeFolder = [&](const QByteArray &step) {
        directory = joinPath(directory, step);
        folders.append(directory);
        return bool(CreateDirectoryW(win32Path(directory).c_str(), nullptr));
    };
    if (!folder.isEmpty())
        QVERIFY(makeFolder(wtf8FromWide(folder.toStdWString())));
    // steps of up to 100 characters and their separators, never leaving a single one over
    for (qsizetype left; (left = length - (directory.size() + 1 + nameBytes.size())) > 0;)
        QVERIFY(makeFolder(QByteArray(left - 1 <= 100 ? left - 1 : (left - 101 == 1 ? 99 : 100), 'd')));
    const QByteArray path = joinPath(directory, nameBytes);
    if (length > 0)
        QCOMPARE(path.size(), length);
    QVERIFY(makeFile(path));
    const QString record = QDir::toNativeSeparators(drive + QStringLiteral(".record"));
    QVERIFY(SetEnvironmentVariableW(L"OSTELION_RECORD", record.toStdWString().c_str()));

    NamedDrives drives;
    drives.list = { { QDir::toNativeSeparators(drive), QString(), nativeBytes(drive) } };
    RecordedDialogs dialogs;
    // the real opener: ShellExecuteExW itself answers
    dorvane::Form1 form({ nullptr, &drives, &dialogs, nullptr });
    showAndActivate(&form);
    TreeView *tree = form.TreeView1;
    TreeNode *parent = tree->Nodes()->item(1);
    QVERIFY(parent);
    if (!folders.isEmpty())
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->buttonRect(parent).center());
    for (const QByteArray &step : folders) {
        // its node, among those its parent's click has just added
        TreeNode *node = nullptr;
        QTRY_VERIFY([&] {
            for (TreeNode *child : parent->childNodes()) {
                if (child->path() == step)
                    node = child;
            }
            return node != nullptr;
        }());
        tree->scrollTo(tree->Nodes()->indexOf(node));
        QTRY_VERIFY(!tree->labelRect(node).isEmpty());
        // a long label runs past the view's edge: clicked near its start
        const QRect label = tree->labelRect(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
            QPoint(std::min(label.left() + 8, label.center().x()), label.center().y()));
        parent = node;
    }
    ListItem *item = nullptr;
    const auto listed = [&] {
        ListItems *items = form.ListView1->listItems();
        for (int i = 1; i <= items->count(); ++i) {
            if (baseName(items->item(i)->path()) == nameBytes)
                return items->item(i);
        }
        return static_cast<ListItem *>(nullptr);
    };
    QTRY_VERIFY((item = listed()));
    doubleClickItem(form, item);

    // the application got exactly the file, and the file's folder to work in; nothing was said
    std::optional<Recorded> recorded;
    QTRY_VERIFY_WITH_TIMEOUT((recorded = readRecord(record)), 20000);
    QVERIFY2(plain(recorded->argument).compare(textFromWtf8(path), Qt::CaseInsensitive) == 0,
        qPrintable(recorded->argument));
    QVERIFY2(plain(recorded->directory).compare(textFromWtf8(directory), Qt::CaseInsensitive) == 0,
        qPrintable(recorded->directory));
    QVERIFY(dialogs.boxes.isEmpty());
}

void TstWinBrowser::hangingNetworkDriveShowsItsLetterAlone()
{
    // a share whose server went away does not answer GetVolumeInformationW until the gate opens
    const std::shared_ptr<Gate> server = Gate::make();
    WinDriveSource::Queries queries;
    queries.logicalDrives = [] { return QStringList { "C:\\", "N:\\", "R:\\" }; };
    queries.driveType = [](const QString &root) {
        return root.startsWith(u'C') ? WinDriveSource::Fixed : WinDriveSource::Remote;
    };
    queries.volumeLabel = [server](const QString &root) -> std::optional<QString> {
        if (root.startsWith(u'C'))
            return QStringLiteral("SYSTEM");
        if (root.startsWith(u'R'))
            return QStringLiteral("ARCHIV");
        server->pass();
        return QStringLiteral("LATE");
    };
    WinDriveSource source(queries, 300ms);
    DriveListBox box(&source, nullptr);
    QSignalSpy completed(&box, &DriveListBox::completed);

    // the share that answers shows its label as it answers; the hanging one stays its letter alone,
    // not ready, once its bound has passed
    QTRY_COMPARE(completed.count(), 1);
    const QStringList shown { QStringLiteral("c: [SYSTEM]"), QStringLiteral("n:"),
        QStringLiteral("r: [ARCHIV]") };
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries.append(box.itemText(i));
    QCOMPARE(entries, shown);
    QCOMPARE(server->arrived(), 1);
    QVERIFY(box.setDriveRoot("N:\\"));
    QCOMPARE(box.driveRoot(), QByteArray());

    // the list is read again as the user opens it: the share still stuck in its first question is
    // not asked again
    box.showPopup();
    QTRY_COMPARE(completed.count(), 2);
    entries.clear();
    for (int i = 0; i < box.count(); ++i)
        entries.append(box.itemText(i));
    QCOMPARE(entries, shown);
    QCOMPARE(server->arrived(), 1);
    box.hidePopup();
    server->open();
}

QTEST_MAIN(TstWinBrowser)
#include "tst_winbrowser.moc"
