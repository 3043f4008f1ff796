// SPDX-License-Identifier: MIT
#include "paths.h"
#include "readablename.h"
#include "winnames.h"

#include <QDir>
#include <QTest>

// Paths and names as the Windows backends carry them: "\" between the parts, drive roots and shares,
// the extended form for the Win32 calls, and UTF-16 names kept code unit for code unit in their bytes.
class TstWinPaths : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pathRules_data();
    void pathRules();
    void pathHoldsIgnoresLetterCase_data();
    void pathHoldsIgnoresLetterCase();
    void win32PathTakesTheExtendedForm_data();
    void win32PathTakesTheExtendedForm();
    void namesKeepEveryCodeUnit_data();
    void namesKeepEveryCodeUnit();
    void currentDirectoryIsTheProcesses();
};

void TstWinPaths::pathRules_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("joinedWithX");
    QTest::addColumn<QByteArray>("base");
    QTest::addColumn<QByteArray>("directory");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("clean");

    // a drive's root keeps its separator everywhere
    QTest::newRow("file in a root") << QByteArray("C:\\autoexec.bat") << QByteArray("C:\\autoexec.bat\\x")
                                    << QByteArray("autoexec.bat") << QByteArray("C:\\")
                                    << QByteArray("autoexec.bat") << QByteArray("C:\\autoexec.bat");
    QTest::newRow("root") << QByteArray("C:\\") << QByteArray("C:\\x") << QByteArray() << QByteArray("C:\\")
                          << QByteArray() << QByteArray("C:\\");
    QTest::newRow("split at the last separator")
        << QByteArray("c:\\A\\B\\x.txt") << QByteArray("c:\\A\\B\\x.txt\\x") << QByteArray("x.txt")
        << QByteArray("c:\\A\\B") << QByteArray("x.txt") << QByteArray("c:\\A\\B\\x.txt");
    // Windows takes "/" wherever it takes "\"
    QTest::newRow("forward slashes") << QByteArray("C:/dir/sub/") << QByteArray("C:/dir/sub/x")
                                     << QByteArray("sub") << QByteArray("C:/dir/sub") << QByteArray()
                                     << QByteArray("C:\\dir\\sub");
    QTest::newRow("dot steps") << QByteArray("C:\\a\\.\\b\\..\\c") << QByteArray("C:\\a\\.\\b\\..\\c\\x")
                               << QByteArray("c") << QByteArray("C:\\a\\.\\b\\..") << QByteArray("c")
                               << QByteArray("C:\\a\\c");
    QTest::newRow("above the root") << QByteArray("C:\\..\\x") << QByteArray("C:\\..\\x\\x")
                                    << QByteArray("x") << QByteArray("C:\\..") << QByteArray("x")
                                    << QByteArray("C:\\x");
    QTest::newRow("share") << QByteArray("\\\\server\\share\\dir\\f")
                           << QByteArray("\\\\server\\share\\dir\\f\\x") << QByteArray("f")
                           << QByteArray("\\\\server\\share\\dir") << QByteArray("f")
                           << QByteArray("\\\\server\\share\\dir\\f");
    QTest::newRow("file in a share's root")
        << QByteArray("\\\\server\\share\\f") << QByteArray("\\\\server\\share\\f\\x") << QByteArray("f")
        << QByteArray("\\\\server\\share\\") << QByteArray("f") << QByteArray("\\\\server\\share\\f");
    QTest::newRow("extended form") << QByteArray("\\\\?\\C:\\dir\\f") << QByteArray("\\\\?\\C:\\dir\\f\\x")
                                   << QByteArray("f") << QByteArray("\\\\?\\C:\\dir") << QByteArray("f")
                                   << QByteArray("\\\\?\\C:\\dir\\f");
    QTest::newRow("name with blanks and dots")
        << QByteArray("C:\\a b\\x.y.z") << QByteArray("C:\\a b\\x.y.z\\x") << QByteArray("x.y.z")
        << QByteArray("C:\\a b") << QByteArray("x.y.z") << QByteArray("C:\\a b\\x.y.z");
}

void TstWinPaths::pathRules()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, joinedWithX);
    QFETCH(QByteArray, base);
    QFETCH(QByteArray, directory);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, clean);

    QCOMPARE(pathSeparator(), '\\');
    QCOMPARE(joinPath(path, "x"), joinedWithX);
    QCOMPARE(baseName(path), base);
    const SplitPath split = splitFilePath(path);
    QCOMPARE(split.directory, directory);
    QCOMPARE(split.file, file);
    QCOMPARE(cleanPath(path), clean);
}

void TstWinPaths::pathHoldsIgnoresLetterCase_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("holds");

    QTest::newRow("the root itself") << QByteArray("C:\\") << QByteArray("C:\\") << true;
    QTest::newRow("below the root") << QByteArray("C:\\") << QByteArray("C:\\users\\me") << true;
    QTest::newRow("other letter case") << QByteArray("C:\\") << QByteArray("c:\\users") << true;
    QTest::newRow("umlaut in other case") << QByteArray("C:\\Ärger") << QByteArray("c:\\ärger\\x") << true;
    QTest::newRow("other drive") << QByteArray("C:\\") << QByteArray("D:\\users") << false;
    QTest::newRow("a longer name") << QByteArray("C:\\dir") << QByteArray("C:\\directory") << false;
}

void TstWinPaths::pathHoldsIgnoresLetterCase()
{
    QFETCH(QByteArray, root);
    QFETCH(QByteArray, path);
    QFETCH(bool, holds);
    QCOMPARE(pathHolds(root, path), holds);
}

void TstWinPaths::win32PathTakesTheExtendedForm_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("win32");
    QTest::addColumn<QString>("shell");

    QTest::newRow("root") << QByteArray("C:\\") << QStringLiteral("\\\\?\\C:\\") << QStringLiteral("C:\\");
    QTest::newRow("slashes and dots") << QByteArray("C:/a/./b/../c/") << QStringLiteral("\\\\?\\C:\\a\\c")
                                      << QStringLiteral("C:\\a\\.\\b\\..\\c\\");
    // the extended form takes a trailing dot as part of the name, as the listing gave it
    QTest::newRow("trailing dot") << QByteArray("C:\\dir\\name.") << QStringLiteral("\\\\?\\C:\\dir\\name.")
                                  << QStringLiteral("C:\\dir\\name.");
    QTest::newRow("share") << QByteArray("\\\\srv\\share\\x") << QStringLiteral("\\\\?\\UNC\\srv\\share\\x")
                           << QStringLiteral("\\\\srv\\share\\x");
    QTest::newRow("already extended")
        << QByteArray("\\\\?\\C:\\x") << QStringLiteral("\\\\?\\C:\\x") << QStringLiteral("\\\\?\\C:\\x");
    QTest::newRow("relative") << QByteArray("a/b") << QStringLiteral("a\\b") << QStringLiteral("a\\b");
    const QByteArray longPath = "C:\\" + QByteArray(300, 'd');
    QTest::newRow("past MAX_PATH") << longPath << QStringLiteral("\\\\?\\") + QString::fromLatin1(longPath)
                                   << QStringLiteral("\\\\?\\") + QString::fromLatin1(longPath);
}

void TstWinPaths::win32PathTakesTheExtendedForm()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, win32);
    QFETCH(QString, shell);
    QCOMPARE(QString::fromStdWString(win32Path(path)), win32);
    QCOMPARE(QString::fromStdWString(shellPath(path)), shell);
}

void TstWinPaths::namesKeepEveryCodeUnit_data()
{
    QTest::addColumn<QString>("units");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("label");

    QTest::newRow("ascii") << QStringLiteral("a.txt") << QByteArray("a.txt") << QStringLiteral("a.txt");
    QTest::newRow("umlaut") << QStringLiteral("Größe")
                            << QByteArray("Gr\xC3\xB6\xC3\x9F"
                                          "e")
                            << QStringLiteral("Größe");
    QTest::newRow("pair") << QString::fromUtf16(u"\U0001F600.txt") << QByteArray("\xF0\x9F\x98\x80.txt")
                          << QString::fromUtf16(u"\U0001F600.txt");
    QTest::newRow("lone high surrogate")
        << QString::fromUtf16(u"x\xD800y") << QByteArray("x\xED\xA0\x80y") << QStringLiteral("x\\uD800y");
    QTest::newRow("lone low surrogate")
        << QString::fromUtf16(u"x\xDC00") << QByteArray("x\xED\xB0\x80") << QStringLiteral("x\\uDC00");
    QTest::newRow("low before high") << QString::fromUtf16(u"\xDC00\xD800")
                                     << QByteArray("\xED\xB0\x80\xED\xA0\x80")
                                     << QStringLiteral("\\uDC00\\uD800");
}

void TstWinPaths::namesKeepEveryCodeUnit()
{
    QFETCH(QString, units);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, label);

    QCOMPARE(wtf8FromUtf16(reinterpret_cast<const char16_t *>(units.utf16()), units.size()), bytes);
    const QString back = textFromWtf8(bytes);
    QCOMPARE(back.size(), units.size());
    for (qsizetype i = 0; i < units.size(); ++i)
        QCOMPARE(back.at(i).unicode(), units.at(i).unicode());
    QCOMPARE(readableLabelOfBytes(bytes), label);
    QCOMPARE(nameText(bytes), back);
}

void TstWinPaths::currentDirectoryIsTheProcesses()
{
    const QString here = QDir::toNativeSeparators(QDir::currentPath());
    QCOMPARE(QString::compare(textFromWtf8(currentDirectory()), here, Qt::CaseInsensitive), 0);
}

QTEST_GUILESS_MAIN(TstWinPaths)
#include "tst_winpaths.moc"
