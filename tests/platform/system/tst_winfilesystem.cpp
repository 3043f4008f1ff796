// SPDX-License-Identifier: MIT
#include "filesystem.h"
#include "paths.h"
#include "readablename.h"
#include "winfilesystem.h"
#include "winnames.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

namespace {

// A temporary directory whose entries are made through the Win32 calls themselves, with the exact
// UTF-16 names and attributes a test asks for.
class WinScratch {
public:
    WinScratch()
        : m_path(wtf8FromWide(QDir::toNativeSeparators(m_dir.path()).toStdWString()))
    {
    }
    bool isValid() const { return m_dir.isValid(); }
    QByteArray path() const { return m_path; }
    QByteArray pathOf(const std::u16string &relative) const
    {
        return joinPath(m_path, wtf8FromUtf16(relative.data(), qsizetype(relative.size())));
    }

    // The file with size bytes, then the attributes (FILE_ATTRIBUTE_*) and, when given, the time
    // it was last written.
    bool file(
        const std::u16string &relative, qint64 size = 0, DWORD attributes = 0, const QDateTime &written = {})
    {
        const std::wstring path = win32Path(pathOf(relative));
        const HANDLE h = CreateFileW(
            path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        // the size by its end, without writing it: a file past 4 GiB costs nothing
        LARGE_INTEGER end;
        end.QuadPart = size;
        bool done = size == 0 || (SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h));
        if (done && written.isValid()) {
            const quint64 ticks = quint64(written.toMSecsSinceEpoch() + 11'644'473'600'000LL) * 10'000;
            FILETIME time { DWORD(ticks & 0xFFFFFFFF), DWORD(ticks >> 32) };
            done = SetFileTime(h, nullptr, nullptr, &time);
        }
        CloseHandle(h);
        return done && (attributes == 0 || SetFileAttributesW(path.c_str(), attributes));
    }
    bool dir(const std::u16string &relative, DWORD attributes = 0)
    {
        const std::wstring path = win32Path(pathOf(relative));
        return CreateDirectoryW(path.c_str(), nullptr)
            && (attributes == 0 || SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_DIRECTORY));
    }
    bool remove(const std::u16string &relative) { return DeleteFileW(win32Path(pathOf(relative)).c_str()); }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

QByteArray bytes(const std::u16string &name)
{
    return wtf8FromUtf16(name.data(), qsizetype(name.size()));
}

// Every name the enumeration gives, up to its end entry; the end entry again on the call after it.
QSet<QByteArray> listAll(FileSystem &fs, const QByteArray &dir, int mask)
{
    QSet<QByteArray> names;
    std::optional<DirEntry> entry = fs.first(dir, mask);
    if (!entry)
        return { "<first failed>" };
    for (int guard = 0; !entry->isEnd() && guard < 10000; ++guard) {
        names.insert(entry->name);
        entry = fs.next();
        if (!entry)
            return { "<next failed>" };
    }
    const std::optional<DirEntry> after = fs.next();
    if (!after || !after->isEnd())
        names.insert("<no end after the end>");
    return names;
}

bool hasUnpairedSurrogate(const QString &name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
            ++i;
        else if (name.at(i).isSurrogate())
            return true;
    }
    return false;
}

// A directory path that passes MAX_PATH, made in steps of 40 characters below base.
QByteArray makeLongDirectory(const QByteArray &base, int length)
{
    QByteArray path = base;
    for (int i = 0; path.size() < length; ++i) {
        path = joinPath(path, "step" + QByteArray::number(i) + QByteArray(36, 'x'));
        if (!CreateDirectoryW(win32Path(path).c_str(), nullptr))
            return {};
    }
    return path;
}

} // namespace

// The Win32 file system as the browser's scan and queries use it.
class TstWinFileSystem : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listingGivesEveryEntryWithItsDetails();
    void detailsOfTheListedEntriesCostNoCall();
    void keptDetailsDoNotGrowWithTheDirectory();
    void maskSelectsByTheFileSystemsAttributes_data();
    void maskSelectsByTheFileSystemsAttributes();
    void driveRootHasNoDotEntries();
    void unreadableDirectoryFails();
    void longPathIsListedAndAsked();
    void oddNamesAreListedAndFoundAgain_data();
    void oddNamesAreListedAndFoundAgain();
};

void TstWinFileSystem::listingGivesEveryEntryWithItsDetails()
{
    WinScratch dir;
    const QDateTime written(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    QVERIFY(dir.file(u"a.txt", 5, 0, written));
    QVERIFY(dir.file(u"B.TXT", 5'000'000'000LL));
    QVERIFY(dir.dir(u"Sub"));
    const std::shared_ptr<FileSystem> fs = makeSystemFileSystem();

    // "." and ".." of a directory that is not a root come like any other directory
    QCOMPARE(listAll(*fs, dir.path(), 22), (QSet<QByteArray> { ".", "..", "a.txt", "B.TXT", "Sub" }));

    const auto attributesOf
        = [&](const QByteArray &name) { return fs->entryAttributes(dir.path(), { name }); };
    QCOMPARE(attributesOf("Sub").value_or(0) & attrDirectory, int(attrDirectory));
    QCOMPARE(attributesOf("..").value_or(0) & attrDirectory, int(attrDirectory));
    QCOMPARE(attributesOf("a.txt").value_or(attrDirectory) & attrDirectory, 0);
    // the end entry names the directory itself, as does its path with the separator after it
    QCOMPARE(attributesOf({}).value_or(0) & attrDirectory, int(attrDirectory));
    QCOMPARE(fs->attributes(dir.path() + '\\').value_or(0) & attrDirectory, int(attrDirectory));

    const FileInfo a = fs->fileInfo(dir.path(), "a.txt");
    QCOMPARE(a.size, std::optional<qint64>(5));
    QVERIFY(a.modified);
    QCOMPARE(a.modified->toUTC(), written);
    QCOMPARE(a.modified->timeSpec(), Qt::LocalTime);
    // past 32 bits
    QCOMPARE(fs->fileInfo(dir.path(), "B.TXT").size, std::optional<qint64>(5'000'000'000LL));

    // asked by path from a file system that listed nothing, the answers are the same
    const std::shared_ptr<FileSystem> fresh = makeSystemFileSystem();
    QCOMPARE(fresh->fileLength(dir.pathOf(u"a.txt")), std::optional<qint64>(5));
    QCOMPARE(fresh->fileDateTime(dir.pathOf(u"a.txt")), a.modified);
    QCOMPARE(fresh->attributes(dir.pathOf(u"Sub")).value_or(0) & attrDirectory, int(attrDirectory));
    QCOMPARE(fresh->fileLength(dir.pathOf(u"missing")), std::nullopt);
    QCOMPARE(fresh->attributes(dir.pathOf(u"missing")), std::nullopt);
}

void TstWinFileSystem::detailsOfTheListedEntriesCostNoCall()
{
    WinScratch dir;
    QVERIFY(dir.file(u"kept.txt", 3));
    QVERIFY(dir.dir(u"Other"));
    QVERIFY(dir.file(u"Other\\elsewhere.txt", 4));
    const std::shared_ptr<FileSystem> fs = makeSystemFileSystem();
    QVERIFY(!listAll(*fs, dir.path(), 22).isEmpty());

    // gone from the disk since the listing: what the listing said still answers, so no call was made
    QVERIFY(dir.remove(u"kept.txt"));
    QCOMPARE(fs->fileInfo(dir.path(), "kept.txt").size, std::optional<qint64>(3));
    QCOMPARE(fs->entryAttributes(dir.path(), { "kept.txt" }).value_or(attrDirectory) & attrDirectory, 0);
    QCOMPARE(fs->fileLength(dir.pathOf(u"kept.txt")), std::optional<qint64>(3));
    // a file of another directory is asked of the system
    QCOMPARE(fs->fileInfo(joinPath(dir.path(), "Other"), "elsewhere.txt").size, std::optional<qint64>(4));
    // a new listing forgets the old one
    QVERIFY(fs->first(dir.path(), 22));
    QCOMPARE(fs->fileInfo(dir.path(), "kept.txt").size, std::nullopt);
}

void TstWinFileSystem::keptDetailsDoNotGrowWithTheDirectory()
{
    WinScratch dir;
    const int count = int(WinFileSystem::keptFiles) + 2;
    for (int i = 0; i < count; ++i)
        QVERIFY(dir.file(QStringLiteral("f%1.txt").arg(i).toStdU16String(), 7));
    WinFileSystem fs;
    // the files in the order listed
    QList<QByteArray> files;
    std::optional<DirEntry> entry = fs.first(dir.path(), 22);
    while (entry && !entry->isEnd()) {
        if (!(fs.entryAttributes(dir.path(), *entry).value_or(attrDirectory) & attrDirectory))
            files.append(entry->name);
        entry = fs.next();
    }
    QVERIFY(entry);
    QCOMPARE(files.size(), count);
    const auto removed
        = [&](const QByteArray &name) { return dir.remove(QString::fromUtf8(name).toStdU16String()); };
    QVERIFY(removed(files.first()));
    QVERIFY(removed(files.last()));
    // the first files answer from the listing; one past them is asked anew, and is gone
    QCOMPARE(fs.fileInfo(dir.path(), files.first()).size, std::optional<qint64>(7));
    QCOMPARE(fs.fileInfo(dir.path(), files.last()).size, std::nullopt);
    QCOMPARE(fs.fileInfo(dir.path(), files.at(1)).size, std::optional<qint64>(7));
}

void TstWinFileSystem::maskSelectsByTheFileSystemsAttributes_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QStringList>("listed");

    const QStringList normal { "plain.txt", "readonly.txt", "archive.txt" };
    QTest::newRow("normal files only") << 0 << normal;
    QTest::newRow("hidden") << int(attrHidden)
                            << normal + QStringList { "hidden.txt", "hidsys.txt", "HidDir" };
    QTest::newRow("system") << int(attrSystem) << normal + QStringList { "system.txt", "hidsys.txt" };
    QTest::newRow("directories") << int(attrDirectory) << normal + QStringList { ".", "..", "Dir", "HidDir" };
    QTest::newRow("the scan's 22") << int(attrDirectory | attrSystem | attrHidden)
                                   << normal
            + QStringList { "hidden.txt", "system.txt", "hidsys.txt", ".", "..", "Dir", "HidDir" };
}

void TstWinFileSystem::maskSelectsByTheFileSystemsAttributes()
{
    QFETCH(int, mask);
    QFETCH(QStringList, listed);

    WinScratch dir;
    QVERIFY(dir.file(u"plain.txt"));
    QVERIFY(dir.file(u"readonly.txt", 0, FILE_ATTRIBUTE_READONLY));
    QVERIFY(dir.file(u"archive.txt", 0, FILE_ATTRIBUTE_ARCHIVE));
    QVERIFY(dir.file(u"hidden.txt", 0, FILE_ATTRIBUTE_HIDDEN));
    QVERIFY(dir.file(u"system.txt", 0, FILE_ATTRIBUTE_SYSTEM));
    QVERIFY(dir.file(u"hidsys.txt", 0, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    QVERIFY(dir.dir(u"Dir"));
    QVERIFY(dir.dir(u"HidDir", FILE_ATTRIBUTE_HIDDEN));
    const std::shared_ptr<FileSystem> fs = makeSystemFileSystem();

    QSet<QByteArray> expected;
    for (const QString &name : listed)
        expected.insert(name.toUtf8());
    QCOMPARE(listAll(*fs, dir.path(), mask), expected);

    // the attribute word is the file system's own
    QCOMPARE(
        fs->attributes(dir.pathOf(u"hidden.txt")).value_or(0) & (attrHidden | attrSystem), int(attrHidden));
    QCOMPARE(
        fs->attributes(dir.pathOf(u"system.txt")).value_or(0) & (attrHidden | attrSystem), int(attrSystem));
    QCOMPARE(fs->attributes(dir.pathOf(u"readonly.txt")).value_or(0) & 1, 1);
    const std::shared_ptr<FileSystem> fresh = makeSystemFileSystem();
    QCOMPARE(fresh->attributes(dir.pathOf(u"hidsys.txt")).value_or(0) & (attrHidden | attrSystem),
        int(attrHidden | attrSystem));
    // read-only and the archive bit leave HidDir a hidden directory
    QCOMPARE(fresh->attributes(dir.pathOf(u"HidDir")).value_or(0) & (attrDirectory | attrHidden),
        int(attrDirectory | attrHidden));
}

void TstWinFileSystem::driveRootHasNoDotEntries()
{
    const std::shared_ptr<FileSystem> fs = makeSystemFileSystem();
    const QSet<QByteArray> names = listAll(*fs, "C:\\", 22);
    QVERIFY(!names.isEmpty());
    QVERIFY(!names.contains("<first failed>"));
    QVERIFY(!names.contains("."));
    QVERIFY(!names.contains(".."));
    QVERIFY(names.contains("windows"));
    QCOMPARE(fs->attributes("C:\\").value_or(0) & attrDirectory, int(attrDirectory));
    QCOMPARE(fs->attributes("C:/").value_or(0) & attrDirectory, int(attrDirectory));
}

void TstWinFileSystem::unreadableDirectoryFails()
{
    WinScratch dir;
    const std::shared_ptr<FileSystem> fs = makeSystemFileSystem();
    QCOMPARE(fs->next(), std::nullopt); // no enumeration started
    QCOMPARE(fs->first(dir.pathOf(u"missing"), 22), std::nullopt);
    QCOMPARE(fs->next(), std::nullopt);
    QCOMPARE(fs->first(QByteArray("C:\\x\0y", 6), 22), std::nullopt);
    QCOMPARE(fs->attributes(QByteArray("C:\\x\0y", 6)), std::nullopt);
    QCOMPARE(fs->first({}, 22), std::nullopt);
}

void TstWinFileSystem::longPathIsListedAndAsked()
{
    WinScratch dir;
    const QByteArray deep = makeLongDirectory(dir.path(), 400);
    QVERIFY(!deep.isEmpty());
    QVERIFY(deep.size() > MAX_PATH);
    const QByteArray file = joinPath(deep, "deep.txt");
    const HANDLE h = CreateFileW(win32Path(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    QVERIFY(h != INVALID_HANDLE_VALUE);
    DWORD wrote = 0;
    QVERIFY(WriteFile(h, "1234567", 7, &wrote, nullptr));
    CloseHandle(h);

    const std::shared_ptr<FileSystem> fs = makeSystemFileSystem();
    QCOMPARE(listAll(*fs, deep, 22), (QSet<QByteArray> { ".", "..", "deep.txt" }));
    QCOMPARE(fs->fileInfo(deep, "deep.txt").size, std::optional<qint64>(7));
    const std::shared_ptr<FileSystem> fresh = makeSystemFileSystem();
    QCOMPARE(fresh->fileLength(file), std::optional<qint64>(7));
    QVERIFY(fresh->fileDateTime(file));
    QCOMPARE(fresh->attributes(deep).value_or(0) & attrDirectory, int(attrDirectory));
    // written with "/" and a "." step, the same directory
    QByteArray slashed = deep;
    slashed.replace('\\', '/');
    QCOMPARE(fresh->fileLength(slashed + "/./deep.txt"), std::optional<qint64>(7));

    // QTemporaryDir cannot remove what lies past MAX_PATH: the deep part goes by its extended form
    QVERIFY(DeleteFileW(win32Path(file).c_str()));
    for (QByteArray step = deep; step.size() > dir.path().size(); step = splitFilePath(step).directory)
        QVERIFY(RemoveDirectoryW(win32Path(step).c_str()));
}

void TstWinFileSystem::oddNamesAreListedAndFoundAgain_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");

    QTest::newRow("lone high surrogate") << QString::fromUtf16(u"a\xD800"
                                                               u"b.txt")
                                         << QStringLiteral("a\\uD800b.txt");
    QTest::newRow("lone low surrogate at the end")
        << QString::fromUtf16(u"c.txt\xDC01") << QStringLiteral("c.txt\\uDC01");
    QTest::newRow("pair") << QString::fromUtf16(u"\U0001F600.txt") << QString::fromUtf16(u"\U0001F600.txt");
    // names the path parser would change: only the extended form reaches them
    QTest::newRow("trailing dot") << QStringLiteral("dot.") << QStringLiteral("dot.");
    QTest::newRow("trailing blank") << QStringLiteral("blank ") << QStringLiteral("blank ");
    QTest::newRow("device name") << QStringLiteral("nul.txt") << QStringLiteral("nul.txt");
}

void TstWinFileSystem::oddNamesAreListedAndFoundAgain()
{
    QFETCH(QString, name);
    QFETCH(QString, label);

    WinScratch dir;
    const std::u16string units(reinterpret_cast<const char16_t *>(name.utf16()), size_t(name.size()));
    if (!dir.file(units, 11)) {
        // Wine keeps its names in UTF-8 on the disk below it, which holds no unpaired surrogate
        if (hasUnpairedSurrogate(name) && GetLastError() == ERROR_FILE_NOT_FOUND)
            QSKIP("this file system takes no name with an unpaired surrogate");
        QFAIL("the file could not be made");
    }
    const std::shared_ptr<FileSystem> fs = makeSystemFileSystem();

    // listed with exactly its code units
    QCOMPARE(listAll(*fs, dir.path(), 22), (QSet<QByteArray> { ".", "..", bytes(units) }));
    QCOMPARE(readableLabelOfBytes(bytes(units)), label);
    // found again by those bytes, by a file system that did not list it
    const std::shared_ptr<FileSystem> fresh = makeSystemFileSystem();
    QCOMPARE(fresh->fileLength(dir.pathOf(units)), std::optional<qint64>(11));
    QCOMPARE(fresh->attributes(dir.pathOf(units)).value_or(attrDirectory) & attrDirectory, 0);
    QVERIFY(dir.remove(units));
}

QTEST_GUILESS_MAIN(TstWinFileSystem)
#include "tst_winfilesystem.moc"
