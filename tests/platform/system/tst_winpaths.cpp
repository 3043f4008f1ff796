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
    void sequencesChangeLengthAtTheirEdges_data();
    void sequencesChangeLengthAtTheirEdges();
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
    // the extended form's roots: a drive, a share after "UNC", a volume by its name
    QTest::newRow("extended drive, above its root")
        << QByteArray("\\\\?\\C:\\..\\x") << QByteArray("\\\\?\\C:\\..\\x\\x") << QByteArray("x")
        << QByteArray("\\\\?\\C:\\..") << QByteArray("x") << QByteArray("\\\\?\\C:\\x");
    QTest::newRow("extended share's root")
        << QByteArray("\\\\?\\UNC\\server\\share") << QByteArray("\\\\?\\UNC\\server\\share\\x")
        << QByteArray() << QByteArray("\\\\?\\UNC\\server\\share") << QByteArray()
        << QByteArray("\\\\?\\UNC\\server\\share\\");
    QTest::newRow("extended share, above its root")
        << QByteArray("\\\\?\\UNC\\server\\share\\..\\x") << QByteArray("\\\\?\\UNC\\server\\share\\..\\x\\x")
        << QByteArray("x") << QByteArray("\\\\?\\UNC\\server\\share\\..") << QByteArray("x")
        << QByteArray("\\\\?\\UNC\\server\\share\\x");
    QTest::newRow("file in an extended share's root")
        << QByteArray("\\\\?\\unc\\srv\\sh\\f") << QByteArray("\\\\?\\unc\\srv\\sh\\f\\x") << QByteArray("f")
        << QByteArray("\\\\?\\unc\\srv\\sh\\") << QByteArray("f") << QByteArray("\\\\?\\unc\\srv\\sh\\f");
    QTest::newRow("volume by its name")
        << QByteArray("\\\\?\\Volume{1}\\..\\d\\f") << QByteArray("\\\\?\\Volume{1}\\..\\d\\f\\x")
        << QByteArray("f") << QByteArray("\\\\?\\Volume{1}\\..\\d") << QByteArray("f")
        << QByteArray("\\\\?\\Volume{1}\\d\\f");
    QTest::newRow("share's root without its separator")
        << QByteArray("\\\\server\\share") << QByteArray("\\\\server\\share\\x") << QByteArray()
        << QByteArray("\\\\server\\share") << QByteArray() << QByteArray("\\\\server\\share\\");
    // "C:x" lies in the drive's current directory, which no step of the path shows
    QTest::newRow("drive-relative") << QByteArray("C:foo") << QByteArray("C:foo\\x") << QByteArray("foo")
                                    << QByteArray("C:") << QByteArray("foo") << QByteArray("C:foo");
    QTest::newRow("drive-relative, above it")
        << QByteArray("C:..\\foo") << QByteArray("C:..\\foo\\x") << QByteArray("foo") << QByteArray("C:..")
        << QByteArray("foo") << QByteArray("C:..\\foo");
    QTest::newRow("drive's current directory") << QByteArray("C:") << QByteArray("C:x") << QByteArray()
                                               << QByteArray("C:") << QByteArray() << QByteArray("C:");
    QTest::newRow("root of the current drive")
        << QByteArray("\\..\\dir\\f") << QByteArray("\\..\\dir\\f\\x") << QByteArray("f")
        << QByteArray("\\..\\dir") << QByteArray("f") << QByteArray("\\dir\\f");
    QTest::newRow("relative") << QByteArray("..\\a\\.\\b") << QByteArray("..\\a\\.\\b\\x") << QByteArray("b")
                              << QByteArray("..\\a\\.") << QByteArray("b") << QByteArray("..\\a\\b");
    // "/" in every form
    QTest::newRow("slashes in a share")
        << QByteArray("//server/share/dir/f") << QByteArray("//server/share/dir/f\\x") << QByteArray("f")
        << QByteArray("//server/share/dir") << QByteArray("f") << QByteArray("\\\\server\\share\\dir\\f");
    QTest::newRow("slashes in an extended share")
        << QByteArray("//?/UNC/server/share/../f") << QByteArray("//?/UNC/server/share/../f\\x")
        << QByteArray("f") << QByteArray("//?/UNC/server/share/..") << QByteArray("f")
        << QByteArray("\\\\?\\UNC\\server\\share\\f");
    QTest::newRow("slashes in an extended drive")
        << QByteArray("\\\\?\\C:/dir/f") << QByteArray("\\\\?\\C:/dir/f\\x") << QByteArray("f")
        << QByteArray("\\\\?\\C:/dir") << QByteArray("f") << QByteArray("\\\\?\\C:\\dir\\f");
    QTest::newRow("slashes, drive-relative")
        << QByteArray("C:a/../../b") << QByteArray("C:a/../../b\\x") << QByteArray("b")
        << QByteArray("C:a/../..") << QByteArray("b") << QByteArray("C:..\\b");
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
    // the extended form takes a trailing dot or blank and a device's name as part of the name, as the
    // listing gave it; the plain form would name another file, or the device
    QTest::newRow("trailing dot") << QByteArray("C:\\dir\\name.") << QStringLiteral("\\\\?\\C:\\dir\\name.")
                                  << QStringLiteral("\\\\?\\C:\\dir\\name.");
    QTest::newRow("trailing blank") << QByteArray("D:\\leer.txt ") << QStringLiteral("\\\\?\\D:\\leer.txt ")
                                    << QStringLiteral("\\\\?\\D:\\leer.txt ");
    QTest::newRow("directory with a trailing dot")
        << QByteArray("D:\\dirdot.\\in.txt") << QStringLiteral("\\\\?\\D:\\dirdot.\\in.txt")
        << QStringLiteral("\\\\?\\D:\\dirdot.\\in.txt");
    QTest::newRow("directory with a trailing blank")
        << QByteArray("D:\\dirblank \\in.txt") << QStringLiteral("\\\\?\\D:\\dirblank \\in.txt")
        << QStringLiteral("\\\\?\\D:\\dirblank \\in.txt");
    QTest::newRow("device name") << QByteArray("D:\\nul.txt") << QStringLiteral("\\\\?\\D:\\nul.txt")
                                 << QStringLiteral("\\\\?\\D:\\nul.txt");
    QTest::newRow("device names in other case, with a blank") << QByteArray(
        "D:\\Aux .c") << QStringLiteral("\\\\?\\D:\\Aux .c") << QStringLiteral("\\\\?\\D:\\Aux .c");
    QTest::newRow("port") << QByteArray("D:\\com1.txt") << QStringLiteral("\\\\?\\D:\\com1.txt")
                          << QStringLiteral("\\\\?\\D:\\com1.txt");
    QTest::newRow("directory named as a device")
        << QByteArray("D:\\CON\\inner.txt") << QStringLiteral("\\\\?\\D:\\CON\\inner.txt")
        << QStringLiteral("\\\\?\\D:\\CON\\inner.txt");
    QTest::newRow("names that only begin as a device's")
        << QByteArray("D:\\console\\nullify.txt\\com10.txt")
        << QStringLiteral("\\\\?\\D:\\console\\nullify.txt\\com10.txt")
        << QStringLiteral("D:\\console\\nullify.txt\\com10.txt");
    QTest::newRow("outside the ANSI code page")
        << QByteArray("D:\\\xE6\x96\x87\xE4\xBB\xB6.txt") << QStringLiteral("\\\\?\\D:\\文件.txt")
        << QStringLiteral("D:\\文件.txt");
    QTest::newRow("share") << QByteArray("\\\\srv\\share\\x") << QStringLiteral("\\\\?\\UNC\\srv\\share\\x")
                           << QStringLiteral("\\\\srv\\share\\x");
    QTest::newRow("already extended")
        << QByteArray("\\\\?\\C:\\x") << QStringLiteral("\\\\?\\C:\\x") << QStringLiteral("\\\\?\\C:\\x");
    QTest::newRow("extended, with slashes and dots")
        << QByteArray("\\\\?\\C:/a/./b/../c/") << QStringLiteral("\\\\?\\C:\\a\\c")
        << QStringLiteral("\\\\?\\C:\\a\\c");
    QTest::newRow("extended share, with slashes")
        << QByteArray("//?/UNC/srv/share/../x") << QStringLiteral("\\\\?\\UNC\\srv\\share\\x")
        << QStringLiteral("\\\\?\\UNC\\srv\\share\\x");
    QTest::newRow("share with slashes")
        << QByteArray("//srv/share/x/") << QStringLiteral("\\\\?\\UNC\\srv\\share\\x")
        << QStringLiteral("\\\\srv\\share\\x\\");
    QTest::newRow("relative") << QByteArray("a/b") << QStringLiteral("a\\b") << QStringLiteral("a\\b");
    QTest::newRow("drive-relative") << QByteArray("C:a/../b") << QStringLiteral("C:a\\..\\b")
                                    << QStringLiteral("C:a\\..\\b");
    QTest::newRow("root-relative") << QByteArray("/a/nul.txt") << QStringLiteral("\\a\\nul.txt")
                                   << QStringLiteral("\\a\\nul.txt");
    // MAX_PATH counts the closing NUL: 259 characters are the longest plain path
    const QByteArray fits = "C:\\" + QByteArray(256, 'd');
    QTest::newRow("259 characters") << fits << QStringLiteral("\\\\?\\") + QString::fromLatin1(fits)
                                    << QString::fromLatin1(fits);
    const QByteArray edge = "C:\\" + QByteArray(257, 'd');
    QTest::newRow("260 characters") << edge << QStringLiteral("\\\\?\\") + QString::fromLatin1(edge)
                                    << QStringLiteral("\\\\?\\") + QString::fromLatin1(edge);
    const QByteArray longPath = "C:\\" + QByteArray(300, 'd');
    QTest::newRow("past MAX_PATH") << longPath << QStringLiteral("\\\\?\\") + QString::fromLatin1(longPath)
                                   << QStringLiteral("\\\\?\\") + QString::fromLatin1(longPath);
    const QByteArray longShare = "\\\\srv\\share\\" + QByteArray(250, 'd');
    QTest::newRow("share past MAX_PATH")
        << longShare << QStringLiteral("\\\\?\\UNC\\srv\\share\\") + QString(250, u'd')
        << QStringLiteral("\\\\?\\UNC\\srv\\share\\") + QString(250, u'd');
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

void TstWinPaths::sequencesChangeLengthAtTheirEdges_data()
{
    QTest::addColumn<QString>("units");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("firstLength");
    QTest::addColumn<QString>("label");

    const auto of = [](std::initializer_list<char16_t> units) {
        return QString(reinterpret_cast<const QChar *>(std::data(units)), qsizetype(units.size()));
    };
    const auto row = [&](const char *tag, std::initializer_list<char16_t> units, const QByteArray &bytes,
                         int firstLength, const QString &label = QString()) {
        const QString text = of(units);
        QTest::newRow(tag) << text << bytes << firstLength << (label.isNull() ? text : label);
    };
    // the last code point of each length and the first of the next, each with a letter after it
    row("U+007F", { 0x7F, u'a' },
        QByteArray("\x7F"
                   "a"),
        1, QStringLiteral("\\u007Fa"));
    row("U+0080", { 0x80, u'a' },
        QByteArray("\xC2\x80"
                   "a"),
        2, QStringLiteral("\\u0080a"));
    row("U+07FF", { 0x7FF, u'a' },
        QByteArray("\xDF\xBF"
                   "a"),
        2);
    row("U+0800", { 0x800, u'a' },
        QByteArray("\xE0\xA0\x80"
                   "a"),
        3);
    row("U+FFFF", { 0xFFFF, u'a' },
        QByteArray("\xEF\xBF\xBF"
                   "a"),
        3);
    row("U+10000", { 0xD800, 0xDC00, u'a' },
        QByteArray("\xF0\x90\x80\x80"
                   "a"),
        4);
    row("U+10FFFF", { 0xDBFF, 0xDFFF, u'a' },
        QByteArray("\xF4\x8F\xBF\xBF"
                   "a"),
        4);
    // around the surrogates: the code points beside them, and each of their own edges alone
    row("U+D7FF", { 0xD7FF, u'a' },
        QByteArray("\xED\x9F\xBF"
                   "a"),
        3);
    row("lone U+D800", { 0xD800, u'a' },
        QByteArray("\xED\xA0\x80"
                   "a"),
        3, QStringLiteral("\\uD800a"));
    row("lone U+DBFF", { 0xDBFF, u'a' },
        QByteArray("\xED\xAF\xBF"
                   "a"),
        3, QStringLiteral("\\uDBFFa"));
    row("lone U+DC00", { 0xDC00, u'a' },
        QByteArray("\xED\xB0\x80"
                   "a"),
        3, QStringLiteral("\\uDC00a"));
    row("lone U+DFFF", { 0xDFFF, u'a' },
        QByteArray("\xED\xBF\xBF"
                   "a"),
        3, QStringLiteral("\\uDFFFa"));
    row("U+E000", { 0xE000, u'a' },
        QByteArray("\xEE\x80\x80"
                   "a"),
        3);
    row("high surrogate at the end", { u'a', 0xDBFF }, QByteArray("a\xED\xAF\xBF"), 1,
        QStringLiteral("a\\uDBFF"));
    row("two highs, then a low", { 0xD800, 0xD800, 0xDC00 }, QByteArray("\xED\xA0\x80\xF0\x90\x80\x80"), 3,
        QStringLiteral("\\uD800") + QString::fromUcs4(U"\U00010000"));
}

void TstWinPaths::sequencesChangeLengthAtTheirEdges()
{
    QFETCH(QString, units);
    QFETCH(QByteArray, bytes);
    QFETCH(int, firstLength);
    QFETCH(QString, label);

    QCOMPARE(wtf8FromUtf16(reinterpret_cast<const char16_t *>(units.utf16()), units.size()).toHex(' '),
        bytes.toHex(' '));
    QCOMPARE(wtf8SequenceLength(bytes, 0), firstLength);
    const std::u16string back = utf16FromWtf8(bytes);
    QCOMPARE(QString(reinterpret_cast<const QChar *>(back.data()), qsizetype(back.size())), units);
    QCOMPARE(textFromWtf8(bytes), units);
    QCOMPARE(readableLabelOfBytes(bytes), label);
}

void TstWinPaths::currentDirectoryIsTheProcesses()
{
    const QString here = QDir::toNativeSeparators(QDir::currentPath());
    QCOMPARE(QString::compare(textFromWtf8(currentDirectory()), here, Qt::CaseInsensitive), 0);
}

QTEST_GUILESS_MAIN(TstWinPaths)
#include "tst_winpaths.moc"
