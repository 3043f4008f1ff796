// SPDX-License-Identifier: MIT
#include "paths.h"
#include "shellopener.h"
#include "winnames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

namespace {

const wchar_t recordedType[] = L".ostrec";
const wchar_t recorderClass[] = L"Ostelion.Recorder";
// the user's own classes, and the merged view of them, which is where Wine's shell looks
struct ClassesRoot {
    HKEY root;
    const wchar_t *prefix;
};
const ClassesRoot classesRoots[]
    = { { HKEY_CURRENT_USER, L"Software\\Classes\\" }, { HKEY_CLASSES_ROOT, L"" } };

bool setDefaultValue(HKEY root, const std::wstring &key, const std::wstring &value)
{
    HKEY h = nullptr;
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG rc = RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
        DWORD((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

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

} // namespace

// The shell's "Open" reached through the opener: on its worker, with the file and its directory as
// they are, and the shell's own result numbers.
class TstWinShellOpener : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void openStartsTheApplicationWithTheExactFile_data();
    void openStartsTheApplicationWithTheExactFile();
    void failuresGiveTheShellsNumbers_data();
    void failuresGiveTheShellsNumbers();

private:
    QTemporaryDir m_dir;
    QByteArray m_dirPath;
};

void TstWinShellOpener::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_dirPath = wtf8FromWide(QDir::toNativeSeparators(m_dir.path()).toStdWString());
    // the type's application is the recorder beside this test
    const QString recorder = QDir::toNativeSeparators(
        QCoreApplication::applicationDirPath() + QStringLiteral("/winrecorder.exe"));
    QVERIFY2(QFile::exists(recorder), qPrintable(recorder));
    const std::wstring command = L"\"" + recorder.toStdWString() + L"\" \"%1\"";
    for (const auto &[root, prefix] : classesRoots) {
        QVERIFY(setDefaultValue(root, prefix + std::wstring(recordedType), recorderClass));
        QVERIFY(
            setDefaultValue(root, prefix + std::wstring(recorderClass) + L"\\shell\\open\\command", command));
    }
}

void TstWinShellOpener::cleanupTestCase()
{
    for (const auto &[root, prefix] : classesRoots) {
        RegDeleteTreeW(root, (prefix + std::wstring(recordedType)).c_str());
        RegDeleteTreeW(root, (prefix + std::wstring(recorderClass)).c_str());
    }
}

void TstWinShellOpener::openStartsTheApplicationWithTheExactFile_data()
{
    QTest::addColumn<QString>("subdirectory");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << QString() << QStringLiteral("plain.ostrec");
    QTest::newRow("blanks and dots, no quotes added")
        << QStringLiteral("a dir") << QStringLiteral("x y.z.ostrec");
    QTest::newRow("umlaut") << QString() << QStringLiteral("Größe.ostrec");
    QTest::newRow("lone surrogate") << QString() << QString::fromUtf16(u"s\xD800t.ostrec");
}

void TstWinShellOpener::openStartsTheApplicationWithTheExactFile()
{
    QFETCH(QString, subdirectory);
    QFETCH(QString, name);

    QByteArray dir = m_dirPath;
    if (!subdirectory.isEmpty()) {
        dir = joinPath(dir, wtf8FromWide(subdirectory.toStdWString()));
        QVERIFY(CreateDirectoryW(win32Path(dir).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    }
    const QByteArray nameBytes = wtf8FromUtf16(reinterpret_cast<const char16_t *>(name.utf16()), name.size());
    const QByteArray path = joinPath(dir, nameBytes);
    if (!makeFile(path)) {
        // Wine keeps its names in UTF-8 on the disk below it, which holds no unpaired surrogate
        if (QTest::currentDataTag() == QLatin1String("lone surrogate")
            && GetLastError() == ERROR_FILE_NOT_FOUND)
            QSKIP("this file system takes no name with an unpaired surrogate");
        QFAIL("the file could not be made");
    }
    const QString record = m_dir.filePath(QStringLiteral("record-%1").arg(QTest::currentDataTag()));
    QVERIFY(
        SetEnvironmentVariableW(L"OSTELION_RECORD", QDir::toNativeSeparators(record).toStdWString().c_str()));

    ShellOpener opener;
    QCOMPARE(opener.open(path, dir), int(ShellOpener::Started));

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 20000);
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    const QString recorded(reinterpret_cast<const QChar *>(raw.constData()), raw.size() / 2);
    const QStringList lines = recorded.split(u'\n');
    QCOMPARE(lines.size(), 2);
    // the application got the file with every code unit of its name, and the directory to work in
    QCOMPARE(lines.at(0).compare(units(path), Qt::CaseInsensitive), 0);
    QVERIFY(lines.at(0).endsWith(name));
    QCOMPARE(cleanPath(wtf8FromWide(lines.at(1).toStdWString())).toLower(), cleanPath(dir).toLower());
}

void TstWinShellOpener::failuresGiveTheShellsNumbers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("made");
    QTest::addColumn<int>("result");

    QTest::newRow("no application for the type")
        << QStringLiteral("unknown.ostnone") << true << int(ShellOpener::NoAssociation);
    QTest::newRow("file gone") << QStringLiteral("gone.ostrec") << false << int(ShellOpener::FileNotFound);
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

QTEST_GUILESS_MAIN(TstWinShellOpener)
#include "tst_winshellopener.moc"
