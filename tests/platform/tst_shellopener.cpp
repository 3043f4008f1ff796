// SPDX-License-Identifier: MIT
#include "shellopener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Opens real files through GIO with a desktop entry of our own whose program is a small script that
// records its arguments and working directory, one directory per start.
class TstShellOpener : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void startsDefaultApplicationWithExactlyTheFile_data();
    void startsDefaultApplicationWithExactlyTheFile();
    void failsWithoutStartingAnything_data();
    void failsWithoutStartingAnything();

private:
    struct Run {
        QList<QByteArray> arguments;
        QByteArray workingDirectory;
    };
    QList<QByteArray> startedRuns() const;
    bool finished(const QByteArray &run) const;
    Run readRun(const QByteArray &run) const;
    static void writeFile(const QByteArray &path, const QByteArray &contents);
    static QByteArray canonical(const QByteArray &directory);

    QTemporaryDir m_root;
    QByteArray m_files; // where the opened files live
    QByteArray m_runs; // where the script records each start
    ShellOpener m_opener;
};

void TstShellOpener::writeFile(const QByteArray &path, const QByteArray &contents)
{
    // stdio rather than QFile: names that are not UTF-8 must reach the file system unchanged
    FILE *f = std::fopen(path.constData(), "wb");
    QVERIFY2(f, path.constData());
    std::fwrite(contents.constData(), 1, size_t(contents.size()), f);
    std::fclose(f);
}

QByteArray TstShellOpener::canonical(const QByteArray &directory)
{
    char resolved[PATH_MAX];
    return realpath(directory.constData(), resolved) ? QByteArray(resolved) : QByteArray();
}

void TstShellOpener::initTestCase()
{
    // GIO reads the XDG directories once, at its first use, so they are set up before any call into it
    QVERIFY(m_root.isValid());
    const QString updater = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (updater.isEmpty())
        QSKIP("update-mime-database (package shared-mime-info) is not installed");

    const QString root = m_root.path();
    QVERIFY(!root.contains(QLatin1Char('\'')) && !root.contains(QLatin1Char('"')));
    const QString data = root + QStringLiteral("/data");
    const QString config = root + QStringLiteral("/config");
    m_files = QFile::encodeName(root + QStringLiteral("/files"));
    m_runs = QFile::encodeName(root + QStringLiteral("/runs"));
    for (const QString &dir :
        { data + QStringLiteral("/mime/packages"), data + QStringLiteral("/applications"), config,
            QString::fromUtf8(m_files), QString::fromUtf8(m_runs) })
        QVERIFY(QDir().mkpath(dir));

    writeFile(QFile::encodeName(data + QStringLiteral("/mime/packages/x-tstopen.xml")),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-tstopen\">\n"
        "    <comment>Opener test file</comment>\n"
        "    <glob pattern=\"*.tstopen\"/>\n"
        "  </mime-type>\n"
        "  <mime-type type=\"application/x-tstnone\">\n"
        "    <comment>Test file without application</comment>\n"
        "    <glob pattern=\"*.tstnone\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n");
    QProcess update;
    update.start(updater, { data + QStringLiteral("/mime") });
    QVERIFY(update.waitForFinished(30000));
    QCOMPARE(update.exitCode(), 0);

    // Every argument goes to a file of its own, so newlines and odd bytes stay unambiguous; the runs
    // directory lies beside the script.
    const QByteArray script = QFile::encodeName(root + QStringLiteral("/record.sh"));
    writeFile(script,
        "#!/bin/sh\n"
        "run=\"${0%/*}/runs/$$\"\n"
        "mkdir \"$run\" || exit 1\n"
        "printf '%s' \"$#\" > \"$run/argc\"\n"
        "i=0\n"
        "for a in \"$@\"; do\n"
        "  i=$((i + 1))\n"
        "  printf '%s' \"$a\" > \"$run/arg$i\"\n"
        "done\n"
        "pwd -P > \"$run/pwd\"\n"
        ": > \"$run/done\"\n");
    QCOMPARE(chmod(script.constData(), 0755), 0);

    writeFile(QFile::encodeName(data + QStringLiteral("/applications/tstopen.desktop")),
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Opener test\n"
        "NoDisplay=true\n"
        "Exec=\""
            + script
            + "\" %f\n"
              "MimeType=application/x-tstopen;\n");
    writeFile(QFile::encodeName(config + QStringLiteral("/mimeapps.list")),
        "[Default Applications]\n"
        "application/x-tstopen=tstopen.desktop\n");

    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data) + ":/usr/share");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
}

void TstShellOpener::cleanupTestCase()
{
    // QTemporaryDir goes through QString and cannot remove names that are not UTF-8
    auto removeEntry
        = [](const char *path, const struct stat *, int, struct FTW *) { return ::remove(path); };
    if (!m_files.isEmpty())
        nftw(m_files.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void TstShellOpener::init()
{
    // A run that is still going would be counted in the next case; every case waits for its own.
    QDir runs(QFile::decodeName(m_runs));
    for (const QString &run : runs.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QVERIFY(QDir(runs.filePath(run)).removeRecursively());
}

QList<QByteArray> TstShellOpener::startedRuns() const
{
    QList<QByteArray> runs;
    const QDir dir(QFile::decodeName(m_runs));
    for (const QString &run : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        runs.append(m_runs + '/' + QFile::encodeName(run));
    return runs;
}

bool TstShellOpener::finished(const QByteArray &run) const
{
    return QFileInfo::exists(QFile::decodeName(run + "/done"));
}

TstShellOpener::Run TstShellOpener::readRun(const QByteArray &run) const
{
    auto read = [](const QByteArray &path) {
        QFile f(QFile::decodeName(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    Run result;
    const int count = read(run + "/argc").toInt();
    for (int i = 1; i <= count; ++i)
        result.arguments.append(read(run + "/arg" + QByteArray::number(i)));
    result.workingDirectory = read(run + "/pwd");
    result.workingDirectory.chop(1); // pwd's newline
    return result;
}

void TstShellOpener::startsDefaultApplicationWithExactlyTheFile_data()
{
    QTest::addColumn<QByteArray>("file"); // created under the files directory
    QTest::addColumn<QByteArray>("path"); // as handed to the opener
    QTest::addColumn<QByteArray>("directory");

    const QByteArray files = m_files + '/';
    auto inFiles = [&](const char *tag, const QByteArray &name) {
        QTest::newRow(tag) << name << files + name << m_files;
    };
    inFiles("plain name", "plain.tstopen");
    inFiles("blanks", "two  blanks .tstopen");
    inFiles("quotes", "it's \"quoted\".tstopen");
    inFiles("command substitution", "$(touch pwned).tstopen");
    inFiles("backticks", "`touch pwned`.tstopen");
    inFiles("leading dash", "-rf.tstopen");
    inFiles("newline", "first\nsecond.tstopen");
    inFiles("not UTF-8", "caf\xe9 \xff\xfe.tstopen");
    inFiles("percent signs and backslash", "100% %20 %f \\n.tstopen");
    QTest::newRow("file in a subdirectory")
        << QByteArray("sub dir/inner.tstopen") << files + "sub dir/inner.tstopen" << files + "sub dir";
    QTest::newRow("name relative to the directory")
        << QByteArray("sub dir/relative.tstopen") << QByteArray("relative.tstopen") << files + "sub dir";
    QTest::newRow("root as directory")
        << QByteArray("rooted.tstopen") << files + "rooted.tstopen" << QByteArray("/");
}

void TstShellOpener::startsDefaultApplicationWithExactlyTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, directory);
    const QByteArray fullPath = m_files + '/' + file;
    const int slash = int(file.lastIndexOf('/'));
    if (slash > 0)
        QVERIFY(QDir().mkpath(QFile::decodeName(m_files + '/' + file.left(slash))));
    writeFile(fullPath, "opener test\n");

    QCOMPARE(m_opener.open(path, directory), int(ShellOpener::Started));

    QTRY_VERIFY_WITH_TIMEOUT(startedRuns().size() == 1 && finished(startedRuns().constFirst()), 10000);
    const Run run = readRun(startedRuns().constFirst());
    QCOMPARE(run.arguments, QList<QByteArray> { fullPath });
    QCOMPARE(run.workingDirectory, canonical(directory));
    QCOMPARE(startedRuns().size(), 1);
    // Nobody waits for the program, so it must not stay behind as our child
    const pid_t pid = pid_t(QFileInfo(QFile::decodeName(startedRuns().constFirst())).fileName().toInt());
    QCOMPARE(waitpid(pid, nullptr, WNOHANG), pid_t(-1));
    QCOMPARE(errno, ECHILD);
}

void TstShellOpener::failsWithoutStartingAnything_data()
{
    QTest::addColumn<QByteArray>("file"); // created under the files directory, or empty
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("directory");
    QTest::addColumn<int>("expected");

    const QByteArray files = m_files + '/';
    QTest::newRow("type without application") << QByteArray("orphan.tstnone") << files + "orphan.tstnone"
                                              << m_files << int(ShellOpener::NoAssociation);
    QTest::newRow("file no longer there")
        << QByteArray() << files + "gone.tstopen" << m_files << int(ShellOpener::FileNotFound);
    QTest::newRow("dangling link") << QByteArray() << files + "dangling.tstopen" << m_files
                                   << int(ShellOpener::FileNotFound);
    QTest::newRow("directory no longer there") << QByteArray("stays.tstopen") << files + "stays.tstopen"
                                               << files + "gone" << int(ShellOpener::PathNotFound);
    QTest::newRow("file under a missing directory")
        << QByteArray() << files + "gone/x.tstopen" << m_files << int(ShellOpener::PathNotFound);
    // Cut at the NUL the path would name the existing file in front of it
    QTest::newRow("NUL inside the name")
        << QByteArray("cut.tstopen") << files + QByteArray("cut.tstopen\0.x", 14) << m_files
        << int(ShellOpener::FileNotFound);
}

void TstShellOpener::failsWithoutStartingAnything()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, directory);
    QFETCH(int, expected);
    if (!file.isEmpty())
        writeFile(m_files + '/' + file, "opener test\n");
    if (QByteArray(QTest::currentDataTag()) == "dangling link")
        QCOMPARE(symlink("no-such-target", path.constData()), 0);

    QCOMPARE(m_opener.open(path, directory), expected);

    // A file that does open afterwards must be the only start seen
    const QByteArray sentinel = m_files + "/sentinel.tstopen";
    writeFile(sentinel, "opener test\n");
    QCOMPARE(m_opener.open(sentinel, m_files), int(ShellOpener::Started));
    QTRY_VERIFY_WITH_TIMEOUT(!startedRuns().isEmpty() && finished(startedRuns().constFirst()), 10000);
    QCOMPARE(startedRuns().size(), 1);
    QCOMPARE(readRun(startedRuns().constFirst()).arguments, QList<QByteArray> { sentinel });
}

QTEST_GUILESS_MAIN(TstShellOpener)
#include "tst_shellopener.moc"
