// SPDX-License-Identifier: MIT
#include "gate.h"
#include "paths.h"
#include "shellopener.h"
#include "winnames.h"
#include "winrecording.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <optional>

using namespace winrecording;

namespace {

// A file made through CreateFileW with exactly these code units.
bool makeFile(const QByteArray &path)
{
    const HANDLE h = CreateFileW(win32Path(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

QString units(const QByteArray &bytes)
{
    return textFromWtf8(bytes);
}

QByteArray bytesOf(const QString &text)
{
    return wtf8FromUtf16(reinterpret_cast<const char16_t *>(text.utf16()), text.size());
}

// A directory below base whose steps of 'd' make dir + "\\" + name exactly length characters long.
QByteArray directoryForLength(const QByteArray &base, const QByteArray &name, int length)
{
    QByteArray dir = base;
    for (;;) {
        const qsizetype left = length - (dir.size() + 1 + name.size());
        if (left <= 0)
            return dir;
        // a step of up to 100 characters and its separator, never leaving a single one over
        qsizetype step = std::min<qsizetype>(left - 1, 100);
        if (left - (step + 1) == 1)
            --step;
        dir = joinPath(dir, QByteArray(step, 'd'));
        if (!CreateDirectoryW(win32Path(dir).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return {};
    }
}

} // namespace

// The shell's "Open" reached through the opener: on its worker, with the file and its directory as
// they are, and the shell's own result numbers.
class TstWinShellOpener : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void openStartsTheApplicationWithTheExactFile_data();
    void openStartsTheApplicationWithTheExactFile();
    void failuresGiveTheShellsNumbers_data();
    void failuresGiveTheShellsNumbers();
    void noApplicationIsKnownBeforeTheCommit();
    void userClassesAloneOpen();
    void openGivenUpBeforeTheLaunchStartsNothing();

private:
    QString recordFor(const QString &tag) const
    {
        return QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("record-%1").arg(tag)));
    }

    QTemporaryDir m_dir;
    QByteArray m_dirPath;
    RecorderAssociation m_recorder { L".ostrec", L"Ostelion.Recorder" };
};

void TstWinShellOpener::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_dirPath = wtf8FromWide(QDir::toNativeSeparators(m_dir.path()).toStdWString());
    // the type's application is the recorder beside this test
    QVERIFY(m_recorder.isMade());
}

void TstWinShellOpener::openStartsTheApplicationWithTheExactFile_data()
{
    QTest::addColumn<QString>("subdirectory");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("length"); // of the whole path, made with directories of its own; 0: none
    QTest::addColumn<QString>("wineCannot"); // why Wine's own shell cannot, where it cannot

    const QString wineStrips = QStringLiteral(
        "Wine's ShellExecute drops a trailing dot or blank even from an extended path before it hands it on");
    QTest::newRow("plain") << QString() << QStringLiteral("plain.ostrec") << 0 << QString();
    QTest::newRow("blanks and dots, no quotes added")
        << QStringLiteral("a dir") << QStringLiteral("x y.z.ostrec") << 0 << QString();
    QTest::newRow("umlaut") << QString() << QStringLiteral("Größe.ostrec") << 0 << QString();
    QTest::newRow("outside the ANSI code page")
        << QString() << QStringLiteral("文件 Ωmega.ostrec") << 0 << QString();
    QTest::newRow("emoji") << QString() << QString::fromUtf16(u"\U0001F600.ostrec") << 0 << QString();
    QTest::newRow("lone surrogate") << QString() << QString::fromUtf16(u"s\xD800t.ostrec") << 0 << QString();
    // names that the plain form turns into a device or another file
    QTest::newRow("device name nul") << QString() << QStringLiteral("nul.ostrec") << 0 << QString();
    QTest::newRow("device name aux") << QString() << QStringLiteral("aux.ostrec") << 0 << QString();
    QTest::newRow("port com1") << QString() << QStringLiteral("com1.ostrec") << 0 << QString();
    QTest::newRow("trailing dot") << QString() << QStringLiteral("ende.ostrec.") << 0 << wineStrips;
    QTest::newRow("trailing blank") << QString() << QStringLiteral("leer.ostrec ") << 0 << wineStrips;
    QTest::newRow("in a directory with a trailing dot")
        << QStringLiteral("dirdot.") << QStringLiteral("in.ostrec") << 0
        << QStringLiteral("Wine starts no program in a directory whose name ends in a dot, and hands on "
                          "the file's path without it");
    QTest::newRow("in a directory named as a device")
        << QStringLiteral("CON") << QStringLiteral("inner.ostrec") << 0 << QString();
    QTest::newRow("in a directory with a trailing blank")
        << QStringLiteral("dirblank ") << QStringLiteral("in.ostrec") << 0 << QString();
    // MAX_PATH counts the closing NUL: 259 characters go plain, 260 take the extended form
    const QString wineShort
        = QStringLiteral("Wine's ShellExecute takes no file or directory near or past MAX_PATH, in any form");
    QTest::newRow("217 characters") << QString() << QStringLiteral("f217.ostrec") << 217 << QString();
    QTest::newRow("259 characters") << QString() << QStringLiteral("f259.ostrec") << 259 << wineShort;
    QTest::newRow("260 characters") << QString() << QStringLiteral("f260.ostrec") << 260 << wineShort;
    QTest::newRow("317 characters") << QString() << QStringLiteral("f317.ostrec") << 317 << wineShort;
}

void TstWinShellOpener::openStartsTheApplicationWithTheExactFile()
{
    QFETCH(QString, subdirectory);
    QFETCH(QString, name);
    QFETCH(int, length);
    QFETCH(QString, wineCannot);
    if (!wineCannot.isEmpty() && underWine())
        QSKIP(qPrintable(wineCannot));

    QByteArray dir = m_dirPath;
    if (!subdirectory.isEmpty()) {
        dir = joinPath(dir, bytesOf(subdirectory));
        QVERIFY(CreateDirectoryW(win32Path(dir).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    }
    const QByteArray nameBytes = bytesOf(name);
    if (length > 0) {
        dir = directoryForLength(dir, nameBytes, length);
        QVERIFY(!dir.isEmpty());
    }
    const QByteArray path = joinPath(dir, nameBytes);
    if (length > 0)
        QCOMPARE(units(path).size(), length);
    if (!makeFile(path)) {
        // Wine keeps its names in UTF-8 on the disk below it, which holds no unpaired surrogate
        if (QTest::currentDataTag() == QLatin1String("lone surrogate")
            && GetLastError() == ERROR_FILE_NOT_FOUND)
            QSKIP("this file system takes no name with an unpaired surrogate");
        QFAIL("the file could not be made");
    }
    const QString record = recordFor(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(SetEnvironmentVariableW(L"OSTELION_RECORD", record.toStdWString().c_str()));

    ShellOpener opener;
    QCOMPARE(opener.open(path, dir), int(ShellOpener::Started));

    std::optional<Recorded> recorded;
    QTRY_VERIFY_WITH_TIMEOUT((recorded = readRecord(record)), 20000);
    // the application got the file with every code unit of its name, in a form that names it (the
    // extended one where the plain one names something else), and the directory to work in
    QVERIFY2(plain(recorded->argument).compare(units(path), Qt::CaseInsensitive) == 0,
        qPrintable(recorded->argument));
    QVERIFY(recorded->argument.endsWith(name));
    QVERIFY2(plain(recorded->directory).compare(units(cleanPath(dir)), Qt::CaseInsensitive) == 0,
        qPrintable(recorded->directory));
}

void TstWinShellOpener::failuresGiveTheShellsNumbers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("made");
    QTest::addColumn<int>("result");

    QTest::newRow("no application for the type")
        << QStringLiteral("unknown.ostnone") << true << int(ShellOpener::NoAssociation);
    QTest::newRow("file gone") << QStringLiteral("gone.ostrec") << false << int(ShellOpener::FileNotFound);
    QTest::newRow("directory gone") << QStringLiteral("gone\\x.ostrec") << false
                                    << int(ShellOpener::PathNotFound);
}

void TstWinShellOpener::failuresGiveTheShellsNumbers()
{
    QFETCH(QString, name);
    QFETCH(bool, made);
    QFETCH(int, result);

    const QByteArray path = joinPath(m_dirPath, name.toUtf8());
    if (made)
        QVERIFY(makeFile(path));
    ShellOpener opener;
    QCOMPARE(opener.open(path, m_dirPath), result);
}

// The shell's answer that no application is associated comes before the commit: an open given up
// while the type is still looked up is given up as a stall, and one that comes back in time says 31.
void TstWinShellOpener::noApplicationIsKnownBeforeTheCommit()
{
    const QByteArray path = joinPath(m_dirPath, "nothing.ostnone");
    QVERIFY(makeFile(path));
    auto result = std::make_shared<std::atomic<int>>(0);
    const std::shared_ptr<BoundedWork> work
        = BoundedWork::start([result, path, dir = m_dirPath](BoundedWorker &worker) {
              worker.call([&] { *result = ShellOpener::launchWithDefaultApplication(path, dir, worker); });
          });
    QCOMPARE(work->wait(fileSystemBound), BoundedWork::Outcome::Finished);
    QCOMPARE(result->load(), int(ShellOpener::NoAssociation));
    QVERIFY(!work->isCommitted());
}

// A type the user associated for himself only, in HKCU\\Software\\Classes, opens as well.
void TstWinShellOpener::userClassesAloneOpen()
{
    if (underWine())
        QSKIP("Wine's ShellExecute reads the associations from HKLM\\Software\\Classes only");
    const std::wstring type = L"Software\\Classes\\.ostuser";
    QVERIFY(setDefaultValue(HKEY_CURRENT_USER, type, m_recorder.className()));
    const QByteArray path = joinPath(m_dirPath, "mine.ostuser");
    QVERIFY(makeFile(path));
    const QString record = recordFor(QStringLiteral("user"));
    QVERIFY(SetEnvironmentVariableW(L"OSTELION_RECORD", record.toStdWString().c_str()));
    ShellOpener opener;
    const int result = opener.open(path, m_dirPath);
    RegDeleteTreeW(HKEY_CURRENT_USER, type.c_str());
    QCOMPARE(result, int(ShellOpener::Started));
    std::optional<Recorded> recorded;
    QTRY_VERIFY_WITH_TIMEOUT((recorded = readRecord(record)), 20000);
    QCOMPARE(plain(recorded->argument).compare(units(path), Qt::CaseInsensitive), 0);
}

// Given up while the file system held the lookup: when it comes back nothing is started.
void TstWinShellOpener::openGivenUpBeforeTheLaunchStartsNothing()
{
    const QByteArray path = joinPath(m_dirPath, "late.ostrec");
    QVERIFY(makeFile(path));
    const QString record = recordFor(QStringLiteral("late"));
    QVERIFY(SetEnvironmentVariableW(L"OSTELION_RECORD", record.toStdWString().c_str()));
    const std::shared_ptr<Gate> gate = Gate::make();
    auto result = std::make_shared<std::atomic<int>>(0);
    const std::shared_ptr<BoundedWork> work
        = BoundedWork::start([gate, result, path, dir = m_dirPath](BoundedWorker &worker) {
              worker.call([&] {
                  gate->pass(); // the stalled part of the lookup
                  *result = ShellOpener::launchWithDefaultApplication(path, dir, worker);
              });
          });
    QCOMPARE(work->wait(std::chrono::milliseconds(100)), BoundedWork::Outcome::GivenUp);
    gate->open();
    QTRY_VERIFY(work->isFinished());
    QCOMPARE(result->load(), int(ShellOpener::TimedOut));
    QVERIFY(!work->isCommitted());
    // nothing was started that could still write the record
    QVERIFY(!QFile::exists(record));
}

QTEST_GUILESS_MAIN(TstWinShellOpener)
#include "tst_winshellopener.moc"
