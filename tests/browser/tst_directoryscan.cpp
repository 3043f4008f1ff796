// SPDX-License-Identifier: MIT
#include "directoryscan.h"

#include "faultyfilesystem.h"
#include "paths.h"
#include "filesystem.h"
#include "scratchnames.h"
#include "scratchtree.h"
#include "sortednamelist.h"

#include <QSet>
#include <QTest>

#include <algorithm>
#include <limits>

using namespace dorvane;

using Labels = QStringList;

namespace {

// A directory of a given number of entries of one kind, numbered e0, e1, ... in that order; the
// directory itself answers as a directory. Cheaper than making tens of thousands of files.
class ManyEntries : public FileSystem {
public:
    ManyEntries(int count, bool directories)
        : m_count(count)
        , m_directories(directories)
    {
    }

    int maskAsked = -1;

    std::optional<DirEntry> first(const QByteArray &, int mask) override
    {
        maskAsked = mask;
        m_position = 0;
        return entry();
    }
    std::optional<DirEntry> next() override
    {
        ++m_position;
        return entry();
    }
    std::optional<int> attributes(const QByteArray &path, EntryType) override
    {
        return path.endsWith(pathSeparator()) || m_directories ? attrDirectory : attrNormal;
    }
    std::optional<QDateTime> fileDateTime(const QByteArray &) override { return std::nullopt; }
    std::optional<qint64> fileLength(const QByteArray &) override { return std::nullopt; }

private:
    DirEntry entry() const
    {
        if (m_position >= m_count)
            return {};
        return { "e" + QByteArray::number(m_position),
            m_directories ? EntryType::Directory : EntryType::File };
    }

    int m_count;
    bool m_directories;
    int m_position = 0;
};

// A directory of many entries of both kinds in a given order; the file system does not say their
// kind (DT_UNKNOWN), so each is asked for. Counts the reads.
class MixedEntries : public FileSystem {
public:
    // every tenth entry a directory from `from` on, else the kinds in blocks: dirs, then files
    MixedEntries(int dirs, int files, bool interleaved)
    {
        int d = 0, f = 0;
        while (d < dirs || f < files) {
            const bool dir = interleaved ? (d < dirs && (f >= files || (d + f) % 10 == 0)) : d < dirs;
            const QByteArray name = dir ? "d" + QByteArray::number(d++) : "f" + QByteArray::number(f++);
            m_names.append(name);
            if (dir)
                m_dirs.insert(name);
        }
    }

    int reads = 0; // next() calls

    const QByteArrayList &names() const { return m_names; }
    bool isDir(const QByteArray &name) const { return m_dirs.contains(name); }

    std::optional<DirEntry> first(const QByteArray &, int) override
    {
        m_position = 0;
        reads = 0;
        return entry();
    }
    std::optional<DirEntry> next() override
    {
        ++reads;
        ++m_position;
        return entry();
    }
    std::optional<int> attributes(const QByteArray &path, EntryType) override
    {
        return path.endsWith(pathSeparator()) || isDir(baseName(path)) ? attrDirectory : attrNormal;
    }
    std::optional<QDateTime> fileDateTime(const QByteArray &) override { return std::nullopt; }
    std::optional<qint64> fileLength(const QByteArray &) override { return std::nullopt; }

private:
    DirEntry entry() const
    {
        if (m_position >= m_names.size())
            return {};
        return { m_names[m_position], EntryType::Unknown };
    }

    QByteArrayList m_names;
    QSet<QByteArray> m_dirs;
    qsizetype m_position = 0;
};

// The names before the first empty slot.
QList<ScanName> leading(const QList<ScanName> &buffer)
{
    const auto end
        = std::find_if(buffer.cbegin(), buffer.cend(), [](const ScanName &n) { return n.isEmpty(); });
    return QList<ScanName>(buffer.cbegin(), end);
}

Labels labelsOf(const QList<ScanName> &buffer)
{
    Labels labels;
    for (const ScanName &name : leading(buffer))
        labels.append(name.label);
    return labels;
}

bool emptyFrom(const QList<ScanName> &buffer, qsizetype from)
{
    return std::all_of(
        buffer.cbegin() + from, buffer.cend(), [](const ScanName &n) { return n == ScanName {}; });
}

// One result of the real enumeration.
struct Enumerated {
    QByteArray name;
    bool isDir = false;
};

// What the real enumeration returns, in its order, "." and ".." left out: the results of first()
// and of the next calls, `reads` results at the most.
QList<Enumerated> enumerated(const QByteArray &dir, int reads = std::numeric_limits<int>::max())
{
    const std::shared_ptr<FileSystem> fsSystem = makeSystemFileSystem();
    FileSystem &fs = *fsSystem;
    QList<Enumerated> entries;
    std::optional<DirEntry> e = fs.first(dir, DirectoryScan::attributeMask);
    for (int read = 1; e && !e->isEnd() && read <= reads; ++read, e = fs.next()) {
        if (e->name != "." && e->name != "..")
            entries.append({ e->name, bool(*fs.attributes(joinPath(dir, e->name)) & attrDirectory) });
    }
    return entries;
}

// The number in a name like "d17" or "E17".
int numberIn(const QString &label)
{
    return label.mid(1).toInt();
}

} // namespace

class TstDirectoryScan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void driveRootIsReadIntoSortedBuffers();
    void directoryWithDotEntriesOnlyStoresNothing();
    void capacityCutsTheDirectoryButCountsEverything_data();
    void capacityCutsTheDirectoryButCountsEverything();
    void namesAreCaseMappedAndKeepTheirBytes_data();
    void namesAreCaseMappedAndKeepTheirBytes();
    void hiddenEntriesAndLinksAreListed();
    void labelsThatCompareEqualKeepTheirOwnNames();
    void sortPassOrdersTheLeadingNames_data();
    void sortPassOrdersTheLeadingNames();
    void failuresAreSkipped_data();
    void failuresAreSkipped();
    void failingNextEndsTheScan_data();
    void failingNextEndsTheScan();
    void readEndsOnceNothingCanChange_data();
    void readEndsOnceNothingCanChange();
};

void TstDirectoryScan::driveRootIsReadIntoSortedBuffers()
{
    ScratchTree tree;
    QVERIFY(tree.dir("Windows"));
    QVERIFY(tree.dir("Programme"));
    QVERIFY(tree.file("ReadMe.TXT"));
    QVERIFY(tree.file("autoexec.bat"));

    // with and without the trailing separator the same directory is read
    for (const QByteArray &dir : { tree.path(), tree.path() + '/' }) {
        const std::shared_ptr<FileSystem> fsSystem = makeSystemFileSystem();
        FileSystem &fs = *fsSystem;
        SortedNameList list;
        const ScanResult r = DirectoryScan::run(fs, list, dir);
        QCOMPARE(r.dirNames.size(), 151);
        QCOMPARE(r.fileNames.size(), 2001);
        QCOMPARE(r.dirCount, 3); // two directories and the closing empty name
        QCOMPARE(r.fileCount, 2);
        QCOMPARE(r.dirNames[0], (ScanName { "PROGRAMME", "Programme" }));
        QCOMPARE(r.dirNames[1], (ScanName { "WINDOWS", "Windows" }));
        QVERIFY(emptyFrom(r.dirNames, 2));
        QCOMPARE(r.fileNames[0], (ScanName { "autoexec.bat", "autoexec.bat" }));
        QCOMPARE(r.fileNames[1], (ScanName { "readme.txt", "ReadMe.TXT" }));
        QVERIFY(emptyFrom(r.fileNames, 2));
        // the list keeps the file names of the last pass
        QCOMPARE(list.listCount(), 2);
        QCOMPARE(list.list(1), QStringLiteral("readme.txt"));
    }
}

void TstDirectoryScan::directoryWithDotEntriesOnlyStoresNothing()
{
    ScratchTree tree;
    const std::shared_ptr<FileSystem> fsSystem = makeSystemFileSystem();
    FileSystem &fs = *fsSystem;
    SortedNameList list;
    const ScanResult r = DirectoryScan::run(fs, list, tree.path());
    QCOMPARE(r.dirCount, 1);
    QCOMPARE(r.fileCount, 0);
    QVERIFY(emptyFrom(r.dirNames, 0));
    QVERIFY(emptyFrom(r.fileNames, 0));
}

void TstDirectoryScan::capacityCutsTheDirectoryButCountsEverything_data()
{
    QTest::addColumn<bool>("directories");
    QTest::addColumn<int>("made");
    QTest::addColumn<bool>("onDisk"); // else ManyEntries: more entries than are worth making
    QTest::addColumn<int>("dirCount");
    QTest::addColumn<int>("fileCount");
    // the closing empty name is the 151st directory result and still fits
    QTest::newRow("150 directories") << true << 150 << true << 151 << 0;
    QTest::newRow("151 directories") << true << 151 << true << 152 << 0;
    QTest::newRow("200 directories") << true << 200 << true << 201 << 0;
    QTest::newRow("2001 files") << false << 2001 << true << 1 << 2001;
    QTest::newRow("2050 files") << false << 2050 << true << 1 << 2050;
    // a count stops at its limit
    QTest::newRow("32766 directories and the end") << true << 32766 << false << 32767 << 0;
    QTest::newRow("40000 directories") << true << 40000 << false << 32767 << 0;
    QTest::newRow("32767 files") << false << 32767 << false << 1 << 32767;
    QTest::newRow("40000 files") << false << 40000 << false << 1 << 32767;
}

void TstDirectoryScan::capacityCutsTheDirectoryButCountsEverything()
{
    QFETCH(bool, directories);
    QFETCH(int, made);
    QFETCH(bool, onDisk);
    QFETCH(int, dirCount);
    QFETCH(int, fileCount);

    ScratchTree tree;
    const std::shared_ptr<FileSystem> realSystem = makeSystemFileSystem();
    FileSystem &real = *realSystem;
    ManyEntries many(made, directories);
    QByteArrayList enumerationOrder; // the names of the kind made, in the order they are returned
    if (onDisk) {
        QVERIFY(directories ? tree.dirs("d", made) : tree.files("f", made));
        for (const Enumerated &e : enumerated(tree.path())) {
            if (e.isDir == directories)
                enumerationOrder.append(e.name);
        }
    } else {
        for (int i = 0; i < made; ++i)
            enumerationOrder.append("e" + QByteArray::number(i));
    }
    FileSystem &fs = onDisk ? static_cast<FileSystem &>(real) : many;
    SortedNameList list;
    const ScanResult r = DirectoryScan::run(fs, list, onDisk ? tree.path() : QByteArray("/many"));
    QCOMPARE(r.dirCount, dirCount);
    QCOMPARE(r.fileCount, fileCount);
    if (!onDisk)
        QCOMPARE(many.maskAsked, 22);

    // the first names the enumeration returned, in order of their numbers; nothing after them
    const QList<ScanName> &buffer = directories ? r.dirNames : r.fileNames;
    const int capacity = int(buffer.size());
    const int stored = std::min(made, capacity);
    QList<ScanName> expected;
    for (const QByteArray &name : enumerationOrder.first(stored)) {
        const QString label = QString::fromUtf8(name);
        expected.append({ directories ? label.toUpper() : label, name });
    }
    std::sort(expected.begin(), expected.end(),
        [](const ScanName &a, const ScanName &b) { return numberIn(a.label) < numberIn(b.label); });
    QCOMPARE(buffer.first(stored), expected);
    QVERIFY(emptyFrom(buffer, stored));
    QVERIFY(emptyFrom(directories ? r.fileNames : r.dirNames, 0));
}

void TstDirectoryScan::namesAreCaseMappedAndKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("directory");
    QTest::addColumn<QString>("label");
    QTest::newRow("directory upper-cased") << QByteArray("Programme") << true << QStringLiteral("PROGRAMME");
    QTest::newRow("file lower-cased") << QByteArray("ReadMe.TXT") << false << QStringLiteral("readme.txt");
    QTest::newRow("sharp s becomes SS") << QByteArray("stra\xc3\x9f"
                                                      "e")
                                        << true << QStringLiteral("STRASSE");
    QTest::newRow("accented file") << QByteArray("\xc3\x89T\xc3\x89.TXT") << false
                                   << QStringLiteral("été.txt");
    QTest::newRow("Cyrillic directory")
        << QByteArray("\xd0\xb4\xd0\xbe\xd0\xbc") << true << QStringLiteral("ДОМ");
    QTest::newRow("no case at all") << QByteArray("2024 + 1") << true << QStringLiteral("2024 + 1");
    // the characters beside the letters in ASCII keep their case
    QTest::newRow("directory, ASCII's edges") << QByteArray("@az[`AZ{") << true << QStringLiteral("@AZ[`AZ{");
    QTest::newRow("file, ASCII's edges") << QByteArray("@az[`AZ{") << false << QStringLiteral("@az[`az{");
    // Latin-1 bytes are not UTF-8: the label shows a replacement character, the name stays exact
    QTest::newRow("Latin-1 directory") << QByteArray("caf\xe9") << true << QStringLiteral("CAF\uFFFD");
    QTest::newRow("Latin-1 file") << QByteArray("\xc4rger.TXT") << false << QStringLiteral("\uFFFDrger.txt");
}

void TstDirectoryScan::namesAreCaseMappedAndKeepTheirBytes()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, directory);
    QFETCH(QString, label);
    if (QString::fromUtf8(name).toUtf8() != name && !scratchHoldsNonUtf8Names())
        QSKIP("this file system holds no name that is not UTF-8");

    ScratchTree tree;
    QVERIFY(directory ? tree.dir(name) : tree.file(name));
    const std::shared_ptr<FileSystem> fsSystem = makeSystemFileSystem();
    FileSystem &fs = *fsSystem;
    SortedNameList list;
    const ScanResult r = DirectoryScan::run(fs, list, tree.path());
    QCOMPARE((directory ? r.dirNames : r.fileNames)[0], (ScanName { label, name }));
    QCOMPARE(r.dirCount, directory ? 2 : 1);
    QCOMPARE(r.fileCount, directory ? 0 : 1);
}

void TstDirectoryScan::hiddenEntriesAndLinksAreListed()
{
    ScratchTree tree;
    QVERIFY(tree.dir(".config"));
    QVERIFY(tree.file(".profile"));
    QVERIFY(tree.dir("real"));
    QVERIFY(tree.file("note"));
    const bool links = scratchMakesLinks();
    if (links) {
        QVERIFY(tree.link("toDir", "real"));
        QVERIFY(tree.link("toFile", "note"));
        QVERIFY(tree.link("dangling", "nowhere"));
    }

    const std::shared_ptr<FileSystem> fsSystem = makeSystemFileSystem();
    FileSystem &fs = *fsSystem;
    SortedNameList list;
    const ScanResult r = DirectoryScan::run(fs, list, tree.path());
    if (!links) {
        QCOMPARE(labelsOf(r.dirNames), (Labels { ".CONFIG", "REAL" }));
        QCOMPARE(labelsOf(r.fileNames), (Labels { ".profile", "note" }));
        QCOMPARE(r.dirCount, 3);
        QCOMPARE(r.fileCount, 2);
        QSKIP("no link can be made on this system: only the hidden entries were listed");
    }
    // a link counts as what it points to; a dangling one as a file
    // a link counts as what it points to; a dangling one as a file
    qInfo() << labelsOf(r.dirNames) << labelsOf(r.fileNames) << fs.attributes(tree.pathOf("toDir"), EntryType::Unknown).value_or(-1) << fs.attributes(tree.pathOf("toFile"), EntryType::Unknown).value_or(-1);
    for (const Enumerated &e : enumerated(tree.path())) qInfo() << e.name << e.isDir;
    QCOMPARE(labelsOf(r.dirNames), (Labels { ".CONFIG", "REAL", "TODIR" }));
    QCOMPARE(labelsOf(r.fileNames), (Labels { ".profile", "dangling", "note", "tofile" }));
    QCOMPARE(r.dirCount, 4);
    QCOMPARE(r.fileCount, 4);
}

void TstDirectoryScan::labelsThatCompareEqualKeepTheirOwnNames()
{
    if (!scratchTellsCaseApart())
        QSKIP("this file system takes names that differ only in case for one name");
    ScratchTree tree;
    for (const char *name : { "foo", "Foo", "FOO", "apple", "zeta" })
        QVERIFY(tree.file(name));
    for (const char *name : { "bar", "Bar" })
        QVERIFY(tree.dir(name));

    const std::shared_ptr<FileSystem> fsSystem = makeSystemFileSystem();
    FileSystem &fs = *fsSystem;
    SortedNameList list;
    const ScanResult r = DirectoryScan::run(fs, list, tree.path());
    const QList<ScanName> files = leading(r.fileNames);
    QCOMPARE(files,
        (QList<ScanName> { { "apple", "apple" }, { "foo", "FOO" }, { "foo", "Foo" }, { "foo", "foo" },
            { "zeta", "zeta" } }));
    QCOMPARE(leading(r.dirNames), (QList<ScanName> { { "BAR", "Bar" }, { "BAR", "bar" } }));
}

void TstDirectoryScan::sortPassOrdersTheLeadingNames_data()
{
    QTest::addColumn<Labels>("buffer");
    QTest::addColumn<Labels>("expected");
    QTest::newRow("numbers by value")
        << Labels { "file10", "file2", "file1" } << Labels { "file1", "file2", "file10" };
    QTest::newRow("letter case ignored") << Labels { "b", "C", "A" } << Labels { "A", "b", "C" };
    QTest::newRow("names after the first empty slot stay")
        << Labels { "b", "a", "", "d", "c", "" } << Labels { "a", "b", "", "d", "c", "" };
    QTest::newRow("empty buffer") << Labels { "", "" } << Labels { "", "" };
    QTest::newRow("full buffer") << Labels { "WINDOWS", "PROGRAMME", "BOOT" }
                                 << Labels { "BOOT", "PROGRAMME", "WINDOWS" };
}

void TstDirectoryScan::sortPassOrdersTheLeadingNames()
{
    QFETCH(Labels, buffer);
    QFETCH(Labels, expected);

    // each label stands for a name of its own, which has to travel with it
    const auto nameOf
        = [](const QString &label) { return label.isEmpty() ? QByteArray() : "n-" + label.toUtf8(); };
    QList<ScanName> names;
    for (const QString &label : std::as_const(buffer))
        names.append({ label, nameOf(label) });
    SortedNameList list;
    list.addItem("left over from an earlier pass", "old");
    DirectoryScan::sortPass(list, names);

    QList<ScanName> wanted;
    for (const QString &label : std::as_const(expected))
        wanted.append({ label, nameOf(label) });
    QCOMPARE(names, wanted);
}

void TstDirectoryScan::failuresAreSkipped_data()
{
    // The directory holds the subdirectories alpha and beta and the file one.txt.
    QTest::addColumn<bool>("failFirst");
    QTest::addColumn<QByteArrayList>(
        "failAttributesOf"); // names in the directory; "" is the directory itself
    QTest::addColumn<Labels>("dirs");
    QTest::addColumn<int>("dirCount");
    QTest::addColumn<Labels>("files");
    QTest::addColumn<int>("fileCount");

    const Labels both { "ALPHA", "BETA" };
    QTest::newRow("nothing fails") << false << QByteArrayList {} << both << 3 << Labels { "one.txt" } << 1;
    QTest::newRow("directory cannot be read")
        << true << QByteArrayList {} << Labels {} << 1 << Labels {} << 0;
    QTest::newRow("directory cannot be read, nor its attributes")
        << true << QByteArrayList { "" } << Labels {} << 1 << Labels {} << 0;
    QTest::newRow("unreadable file counts as a directory")
        << false << QByteArrayList { "one.txt" } << Labels { "ALPHA", "BETA", "ONE.TXT" } << 4 << Labels {}
        << 0;
    QTest::newRow("unreadable directory stays a directory")
        << false << QByteArrayList { "beta" } << both << 3 << Labels { "one.txt" } << 1;
    // the closing empty name goes to the directories either way
    QTest::newRow("attributes of the directory itself fail")
        << false << QByteArrayList { "" } << both << 3 << Labels { "one.txt" } << 1;
    QTest::newRow("unreadable dot entries are still passed over")
        << false << QByteArrayList { ".", ".." } << both << 3 << Labels { "one.txt" } << 1;
}

void TstDirectoryScan::failuresAreSkipped()
{
    QFETCH(bool, failFirst);
    QFETCH(QByteArrayList, failAttributesOf);
    QFETCH(Labels, dirs);
    QFETCH(int, dirCount);
    QFETCH(Labels, files);
    QFETCH(int, fileCount);

    ScratchTree tree;
    QVERIFY(tree.dir("beta"));
    QVERIFY(tree.dir("alpha"));
    QVERIFY(tree.file("one.txt"));
    FaultyFileSystem fs;
    fs.failFirst = failFirst;
    for (const QByteArray &name : std::as_const(failAttributesOf))
        fs.failAttributesOf.insert(tree.pathOf(name));

    SortedNameList list;
    const ScanResult r = DirectoryScan::run(fs, list, tree.path());
    QCOMPARE(labelsOf(r.dirNames), dirs);
    QCOMPARE(r.dirCount, dirCount);
    QCOMPARE(labelsOf(r.fileNames), files);
    QCOMPARE(r.fileCount, fileCount);
    QVERIFY(emptyFrom(r.dirNames, dirs.size()));
    QVERIFY(emptyFrom(r.fileNames, files.size()));
    // every result, the closing empty one too, was asked for its attributes
    QCOMPARE(fs.attributePaths.last(), tree.path() + pathSeparator());
}

void TstDirectoryScan::failingNextEndsTheScan_data()
{
    QTest::addColumn<int>("failNextCall");
    QTest::addColumn<int>("failNextFrom");
    // the directory has five entries besides "." and ".."; next is called up to seven times
    for (int call = 1; call <= 7; ++call)
        QTest::addRow("call %d fails", call) << call << 0;
    QTest::newRow("every call fails") << 0 << 1;
    QTest::newRow("every call from the third fails") << 0 << 3;
}

void TstDirectoryScan::failingNextEndsTheScan()
{
    QFETCH(int, failNextCall);
    QFETCH(int, failNextFrom);

    ScratchTree tree;
    QVERIFY(tree.dirs("d", 2));
    QVERIFY(tree.files("f", 3));
    // what the enumeration returns up to the failing call: first() and the next calls before it
    const int failing = failNextCall ? failNextCall : failNextFrom;
    Labels dirsBefore, filesBefore;
    for (const Enumerated &e : enumerated(tree.path(), failing)) {
        const QString label = QString::fromUtf8(e.name);
        (e.isDir ? dirsBefore : filesBefore).append(e.isDir ? label.toUpper() : label);
    }
    std::sort(dirsBefore.begin(), dirsBefore.end());
    std::sort(filesBefore.begin(), filesBefore.end());

    FaultyFileSystem fs;
    fs.failNextCall = failNextCall;
    fs.failNextFrom = failNextFrom;
    SortedNameList list;
    const ScanResult r = DirectoryScan::run(fs, list, tree.path());
    // the scan stopped asking at the failing call and counted no name twice
    QVERIFY(fs.nextCalls <= failing);
    QCOMPARE(labelsOf(r.dirNames), dirsBefore);
    QCOMPARE(labelsOf(r.fileNames), filesBefore);
    QCOMPARE(r.dirCount, dirsBefore.size() + 1);
    QCOMPARE(r.fileCount, filesBefore.size());
}

void TstDirectoryScan::readEndsOnceNothingCanChange_data()
{
    QTest::addColumn<int>("dirs");
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("interleaved");
    QTest::addColumn<bool>("endsEarly");
    QTest::newRow("both past the limit, directories first") << 33000 << 33000 << false << true;
    QTest::newRow("both past the limit, one in ten a directory") << 33000 << 300000 << true << true;
    QTest::newRow("both exactly at the limit") << 32767 << 32767 << true << true;
    // the closing empty name brings the directories to the limit only at the very end
    QTest::newRow("directories one short of the limit") << 32766 << 40000 << true << false;
    QTest::newRow("files only past the limit") << 0 << 40000 << false << false;
    QTest::newRow("directories only past the limit") << 40000 << 0 << false << false;
}

// The read ends where both counts are at their limit; buffers and counts are what a read to the end
// gives, computed here entry by entry.
void TstDirectoryScan::readEndsOnceNothingCanChange()
{
    QFETCH(int, dirs);
    QFETCH(int, files);
    QFETCH(bool, interleaved);
    QFETCH(bool, endsEarly);

    MixedEntries fs(dirs, files, interleaved);
    ScanResult expected;
    const auto keep = [](QList<ScanName> &buffer, int &count, const QString &label, const QByteArray &name) {
        if (count < buffer.size())
            buffer[count] = { label, name };
        count = std::min(count + 1, DirectoryScan::countLimit);
    };
    for (const QByteArray &name : fs.names()) {
        const QString label = QString::fromUtf8(name);
        if (fs.isDir(name))
            keep(expected.dirNames, expected.dirCount, label.toUpper(), name);
        else
            keep(expected.fileNames, expected.fileCount, label, name);
    }
    keep(expected.dirNames, expected.dirCount, QString(), QByteArray()); // the closing empty name

    const ScanResult r = DirectoryScan::scan(fs, "/mixed");
    QCOMPARE(r.dirCount, expected.dirCount);
    QCOMPARE(r.fileCount, expected.fileCount);
    QCOMPARE(r.dirNames, expected.dirNames);
    QCOMPARE(r.fileNames, expected.fileNames);
    const int entries = int(fs.names().size());
    if (endsEarly)
        QVERIFY2(fs.reads < entries, qPrintable(QString::number(fs.reads)));
    else
        QCOMPARE(fs.reads, entries); // up to the end entry
}

QTEST_MAIN(TstDirectoryScan)
#include "tst_directoryscan.moc"
