// SPDX-License-Identifier: MIT
#include "deeptree.h"
#include "paths.h"
#include "posixfilesystem.h"
#include "scratchtree.h"

#include <QSet>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Names = QSet<QByteArray>;

// what the browser enumerates with: subdirectories, hidden and system entries besides the files
constexpr int scanMask = attrDirectory | attrSystem | attrHidden;

class TstFileSystem : public QObject {
    Q_OBJECT

private:
    ScratchTree m_tree;

    // Every name one enumeration returns, up to its end; fails the test when a call fails.
    static Names enumerate(FileSystem &fs, const QByteArray &dir, int mask)
    {
        Names names;
        std::optional<DirEntry> entry = fs.first(dir, mask);
        while (entry && !entry->isEnd()) {
            names.insert(entry->name);
            entry = fs.next();
        }
        if (!entry)
            qWarning("enumeration failed");
        return entry ? names : Names { "<failed>" };
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tree.isValid());
        QVERIFY(m_tree.file("plain.txt", 1234));
        QVERIFY(m_tree.file("caf\xe9.txt")); // Latin-1, not UTF-8
        QVERIFY(m_tree.file(".hidden"));
        QVERIFY(m_tree.dir("sub"));
        QVERIFY(m_tree.dir(".hiddendir"));
        QVERIFY(m_tree.link("linkToDir", "sub"));
        QVERIFY(m_tree.link("dangling", "nowhere"));
    }

    void enumerationReturnsEveryEntryWithItsExactBytes()
    {
        PosixFileSystem fs;
        const Names all { ".", "..", "plain.txt", "caf\xe9.txt", ".hidden", "sub", ".hiddendir", "linkToDir",
            "dangling" };
        QCOMPARE(enumerate(fs, m_tree.path(), scanMask), all);
        // the end repeats, and a trailing "/" names the same directory
        QVERIFY(fs.next().value().isEnd());
        QVERIFY(fs.next().value().isEnd());
        QCOMPARE(enumerate(fs, m_tree.path() + '/', scanMask), all);
    }

    void maskChoosesTheEntries_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<Names>("expected");
        const Names normal { "plain.txt", "caf\xe9.txt", "dangling" };
        const Names dirs { ".", "..", "sub", "linkToDir" };
        QTest::newRow("normal files only") << int(attrNormal) << normal;
        QTest::newRow("directories") << int(attrDirectory) << (normal | dirs | Names { ".hiddendir" });
        QTest::newRow("hidden") << int(attrHidden) << (normal | Names { ".hidden", ".hiddendir" });
        QTest::newRow("all") << scanMask << (normal | dirs | Names { ".hidden", ".hiddendir" });
    }

    void maskChoosesTheEntries()
    {
        QFETCH(int, mask);
        QFETCH(Names, expected);
        PosixFileSystem fs;
        QCOMPARE(enumerate(fs, m_tree.path(), mask), expected);
    }

    void enumerationOfAnUnreadableDirectoryFails_data()
    {
        QTest::addColumn<QByteArray>("dir");
        QTest::newRow("missing") << m_tree.pathOf("missing");
        QTest::newRow("a file") << m_tree.pathOf("plain.txt");
        QTest::newRow("dangling link") << m_tree.pathOf("dangling");
        QTest::newRow("empty path") << QByteArray();
        QTest::newRow("NUL inside") << QByteArray(m_tree.pathOf("sub") + QByteArray("\0x", 2));
    }

    void enumerationOfAnUnreadableDirectoryFails()
    {
        QFETCH(QByteArray, dir);
        PosixFileSystem fs;
        QVERIFY(fs.first(m_tree.path(), scanMask));
        QVERIFY(!fs.first(dir, scanMask));
        // the failed start abandoned the earlier enumeration
        QVERIFY(!fs.next());
    }

    void newEnumerationAbandonsThePreviousOne()
    {
        PosixFileSystem fs;
        QVERIFY(fs.first(m_tree.path(), scanMask));
        QVERIFY(fs.next());
        QCOMPARE(enumerate(fs, m_tree.pathOf("sub"), scanMask), (Names { ".", ".." }));
    }

    void bigDirectoryIsReadWholeAcrossManyReads()
    {
        // long names: the listing takes several reads of the kernel's, the later ones larger
        ScratchTree tree;
        QVERIFY(tree.isValid());
        const QByteArray prefix(120, 'n');
        QVERIFY(tree.files(prefix, 3000));
        QVERIFY(tree.dir("sub"));
        PosixFileSystem fs;
        const Names names = enumerate(fs, tree.path(), scanMask);
        QCOMPARE(names.size(), 3000 + 3);
        QVERIFY(names.contains("sub"));
        for (const QByteArray &name : names)
            QVERIFY2(
                name.startsWith(prefix) || name == "sub" || name == "." || name == "..", name.constData());
        // the entries' answers come from the directory that is read, also past the first read
        std::optional<DirEntry> first = fs.first(tree.path(), scanMask);
        QVERIFY(first);
        DirEntry entry = *first;
        int files = 0;
        while (!entry.isEnd()) {
            const std::optional<int> attributes = fs.entryAttributes(tree.path(), entry);
            QVERIFY(attributes);
            if (!(*attributes & attrDirectory))
                ++files;
            QVERIFY(fs.readNext(entry));
        }
        QCOMPARE(files, 3000);
    }

    void nextWithoutEnumerationFails()
    {
        PosixFileSystem fs;
        QVERIFY(!fs.next());
    }

    void attributesClassifyPaths_data()
    {
        QTest::addColumn<QByteArray>("path");
        // the bits as the browser knows them (directory 16, hidden 2); -1: the query fails
        QTest::addColumn<int>("expected");
        QTest::newRow("file") << m_tree.pathOf("plain.txt") << 0;
        QTest::newRow("name not UTF-8") << m_tree.pathOf("caf\xe9.txt") << 0;
        QTest::newRow("directory") << m_tree.pathOf("sub") << 16;
        QTest::newRow("directory with trailing /") << m_tree.pathOf("sub/") << 16;
        QTest::newRow("scanned directory itself") << m_tree.path() + '/' << 16;
        QTest::newRow("root") << QByteArray("/") << 16;
        QTest::newRow("hidden file") << m_tree.pathOf(".hidden") << 2;
        QTest::newRow("hidden directory") << m_tree.pathOf(".hiddendir") << 18;
        QTest::newRow("link to directory") << m_tree.pathOf("linkToDir") << 16;
        QTest::newRow("dangling link") << m_tree.pathOf("dangling") << 0;
        QTest::newRow("dot entries are not hidden") << m_tree.pathOf("sub/..") << 16;
        QTest::newRow("missing") << m_tree.pathOf("missing") << -1;
        QTest::newRow("file with trailing /") << m_tree.pathOf("plain.txt/") << -1;
        QTest::newRow("NUL inside") << QByteArray(m_tree.pathOf("plain.txt") + QByteArray("\0x", 2)) << -1;
    }

    void attributesClassifyPaths()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, expected);
        PosixFileSystem fs;
        QCOMPARE(fs.attributes(path).value_or(-1), expected);
    }

    void enumerationHintsAgreeWithStat()
    {
        PosixFileSystem fs;
        PosixFileSystem asker;
        for (std::optional<DirEntry> entry = fs.first(m_tree.path(), scanMask); entry && !entry->isEnd();
             entry = fs.next()) {
            const QByteArray path = joinPath(m_tree.path(), entry->name);
            QCOMPARE(asker.attributes(path, entry->type), asker.attributes(path));
        }
    }

    void dateTimeIsTheLastModification()
    {
        const QByteArray path = m_tree.pathOf("plain.txt");
        const QDateTime when(QDate(2021, 3, 14), QTime(15, 9, 26, 500));
        const timespec times[2] = { { when.toSecsSinceEpoch(), 0 }, { when.toSecsSinceEpoch(), 500000000 } };
        QCOMPARE(utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        PosixFileSystem fs;
        QCOMPARE(fs.fileDateTime(path), std::optional<QDateTime>(when));
        QCOMPARE(fs.fileDateTime(path)->timeSpec(), Qt::LocalTime);
    }

    void lengthIsTheWholeByteCount()
    {
        PosixFileSystem fs;
        QCOMPARE(fs.fileLength(m_tree.pathOf("plain.txt")), std::optional<qint64>(1234));
        // beyond what 32 bits hold (a sparse file takes no room)
        const qint64 big = Q_INT64_C(5) << 30;
        QVERIFY(m_tree.file("big", big));
        QCOMPARE(fs.fileLength(m_tree.pathOf("big")), std::optional<qint64>(big));
    }

    void fileQueriesFailForUnreadablePaths_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("missing") << m_tree.pathOf("missing");
        QTest::newRow("dangling link") << m_tree.pathOf("dangling");
        QTest::newRow("NUL inside") << QByteArray(m_tree.pathOf("plain.txt") + QByteArray("\0x", 2));
    }

    void fileQueriesFailForUnreadablePaths()
    {
        QFETCH(QByteArray, path);
        PosixFileSystem fs;
        QVERIFY(!fs.fileDateTime(path));
        QVERIFY(!fs.fileLength(path));
    }

    // The calls for many entries answer what the calls by path answer, for every kind of entry and
    // for the closing end entry (the directory itself).
    void entryQueriesAgreeWithPathQueries()
    {
        for (const QByteArray &dir : { m_tree.path(), m_tree.path() + '/' }) {
            PosixFileSystem fs;
            PosixFileSystem byPath;
            Names names;
            std::optional<DirEntry> first = fs.first(dir, scanMask);
            QVERIFY(first);
            DirEntry entry = *first;
            for (;;) {
                const QByteArray path = joinPath(dir, entry.name);
                QCOMPARE(fs.entryAttributes(dir, entry), byPath.attributes(path));
                if (entry.isEnd())
                    break;
                names.insert(entry.name);
                const FileInfo info = fs.fileInfo(dir, entry.name);
                const std::optional<QDateTime> when = byPath.fileDateTime(path);
                QCOMPARE(info.modified.has_value(), when.has_value());
                if (when)
                    QCOMPARE(info.modified->toMSecsSinceEpoch(), when->toMSecsSinceEpoch());
                QCOMPARE(info.size, byPath.fileLength(path));
                QVERIFY(fs.readNext(entry));
            }
            QCOMPARE(names, enumerate(byPath, dir, scanMask));
        }
    }

    void fileInfoFailsForUnreadableNames_data()
    {
        QTest::addColumn<QByteArray>("dir");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("missing") << m_tree.path() << QByteArray("missing");
        QTest::newRow("dangling link") << m_tree.path() << QByteArray("dangling");
        QTest::newRow("missing directory") << m_tree.pathOf("missing") << QByteArray("plain.txt");
        QTest::newRow("NUL inside") << m_tree.path() << QByteArray("plain.txt\0x", 11);
    }

    void fileInfoFailsForUnreadableNames()
    {
        QFETCH(QByteArray, dir);
        QFETCH(QByteArray, name);
        PosixFileSystem fs;
        const FileInfo info = fs.fileInfo(dir, name);
        QVERIFY(!info.modified);
        QVERIFY(!info.size);
    }

    // A directory removed and made anew under the same path is read anew, dates and sizes too.
    void fileInfoFollowsADirectoryMadeAnew()
    {
        ScratchTree tree;
        QVERIFY(tree.dir("d"));
        QVERIFY(tree.file("d/f", 10));
        const QByteArray dir = tree.pathOf("d");
        PosixFileSystem fs;
        QVERIFY(fs.first(dir, scanMask));
        QCOMPARE(fs.fileInfo(dir, "f").size, std::optional<qint64>(10));

        QCOMPARE(::unlink(tree.pathOf("d/f").constData()), 0);
        QCOMPARE(::rmdir(dir.constData()), 0);
        QVERIFY(tree.dir("d"));
        QVERIFY(tree.file("d/f", 20));
        QVERIFY(fs.first(dir, scanMask));
        QCOMPARE(fs.fileInfo(dir, "f").size, std::optional<qint64>(20));
    }

    void pathLongerThanOneCallCanNameIsReadPieceByPiece_data()
    {
        QTest::addColumn<int>("level"); // of a DeepTree of 24 levels, 201 bytes each
        QTest::addColumn<QByteArray>("suffix"); // after the directory's path
        QTest::newRow("short enough for one call") << 10 << QByteArray();
        QTest::newRow("just past PATH_MAX") << 21 << QByteArray();
        QTest::newRow("deepest") << 24 << QByteArray();
        QTest::newRow("deepest, trailing /") << 24 << QByteArray("/");
        QTest::newRow("deepest, doubled /") << 24 << QByteArray("//.");
    }

    // Depth is limited by the file system only: the enumeration and every query work on a directory
    // whose path is longer than PATH_MAX, and agree with what was made.
    void pathLongerThanOneCallCanNameIsReadPieceByPiece()
    {
        QFETCH(int, level);
        QFETCH(QByteArray, suffix);
        ScratchTree scratch;
        const DeepTree tree(scratch.path());
        QVERIFY(tree.isValid());
        QCOMPARE(tree.path(20).size() > 4096, false);
        QCOMPARE(tree.path(21).size() > 4096, true);
        const QByteArray dir = tree.path(level) + suffix;
        const QByteArray file = joinPath(tree.path(level), DeepTree::fileName());

        PosixFileSystem fs;
        Names expected { ".", "..", DeepTree::fileName() };
        expected.insert(level < tree.depth() ? tree.name(level + 1) : DeepTree::secondFileName());
        QCOMPARE(enumerate(fs, dir, scanMask), expected);
        // the end entry names the directory itself
        QCOMPARE(fs.entryAttributes(dir, DirEntry {}), std::optional<int>(attrDirectory));
        QCOMPARE(fs.attributes(dir), std::optional<int>(attrDirectory));
        QCOMPARE(fs.attributes(file), std::optional<int>(attrNormal));
        QCOMPARE(fs.fileLength(file), std::optional<qint64>(DeepTree::fileSize(level)));
        QVERIFY(fs.fileDateTime(file).has_value());
        const FileInfo info = fs.fileInfo(dir, DeepTree::fileName());
        QCOMPARE(info.size, std::optional<qint64>(DeepTree::fileSize(level)));
        QCOMPARE(info.modified.value().toSecsSinceEpoch(), fs.fileDateTime(file).value().toSecsSinceEpoch());

        // a missing name on the way fails every call, as for a short path
        const QByteArray missing = tree.path(level) + "/fehlt/" + tree.name(1);
        QVERIFY(!fs.first(missing, scanMask));
        QVERIFY(!fs.attributes(missing));
        QVERIFY(!fs.fileLength(missing));
        QVERIFY(!fs.fileInfo(missing, DeepTree::fileName()).size);
    }

    void joinPathAddsOneSeparator_data()
    {
        QTest::addColumn<QByteArray>("dir");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("root") << QByteArray("/") << QByteArray("etc") << QByteArray("/etc");
        QTest::newRow("plain") << QByteArray("/media/stick") << QByteArray("a b")
                               << QByteArray("/media/stick/a b");
        QTest::newRow("trailing /") << QByteArray("/tmp/") << QByteArray("x") << QByteArray("/tmp/x");
        QTest::newRow("empty name") << QByteArray("/tmp") << QByteArray() << QByteArray("/tmp/");
        QTest::newRow("bytes kept") << QByteArray("/t\xff") << QByteArray("\xe9")
                                    << QByteArray("/t\xff/\xe9");
    }

    void joinPathAddsOneSeparator()
    {
        QFETCH(QByteArray, dir);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, expected);
        QCOMPARE(joinPath(dir, name), expected);
    }
};

QTEST_GUILESS_MAIN(TstFileSystem)
#include "tst_filesystem.moc"
