// SPDX-License-Identifier: MIT
#include "readablename.h"

#include <QOperatingSystemVersion>
#include <QTest>

// Labels of names that try to hide or reorder what the user reads, and of names that are just text.
class TstReadableName : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void marksWhatDrawsNothing_data();
    void marksWhatDrawsNothing();
    void showsBytesThatAreNotUtf8_data();
    void showsBytesThatAreNotUtf8();
    void lookAlikesKeepApart();
};

void TstReadableName::marksWhatDrawsNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");

    const auto keep = [](const char *tag, const QString &text) { QTest::newRow(tag) << text << text; };
    keep("plain", u"readme.txt"_qs);
    keep("umlauts", u"Größe über Äpfel"_qs);
    keep("CJK", u"文件夹"_qs);
    keep("Arabic and Hebrew text", u"ملف שלום"_qs);
    keep("emoji", u"😀 party 🎉"_qs);
    keep("emoji with skin tone", u"👍🏽"_qs);
    keep("emoji joined to a family", u"👨\u200D👩\u200D👧"_qs);
    keep("emoji with a variation selector and joiner", u"❤\uFE0F\u200D🔥"_qs);
    keep("flag of Scotland (tags)",
        QString::fromUcs4(U"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F"));
    keep("Persian with a non-joiner", u"می\u200Cخواهم"_qs);
    keep("Devanagari with a joiner", u"क्\u200Dष"_qs);
    keep("non-breaking and ideographic spaces", u"a\u00A0b\u3000c"_qs);
    keep("backslash and the text of a mark", u"a\\u202Eb \\xFF"_qs);

    QTest::newRow("right-to-left override") << u"evil\u202Etxt.sh"_qs << u"evil\\u202Etxt.sh"_qs;
    QTest::newRow("embeddings, overrides, pop")
        << u"\u202A\u202B\u202C\u202D\u202E"_qs << u"\\u202A\\u202B\\u202C\\u202D\\u202E"_qs;
    QTest::newRow("isolates") << u"a\u2066b\u2067c\u2068d\u2069"_qs << u"a\\u2066b\\u2067c\\u2068d\\u2069"_qs;
    QTest::newRow("direction marks") << u"\u200Ex\u200Fy\u061Cz"_qs << u"\\u200Ex\\u200Fy\\u061Cz"_qs;
    QTest::newRow("line break, tab, carriage return") << u"a\nb\tc\rd"_qs << u"a\\u000Ab\\u0009c\\u000Dd"_qs;
    QTest::newRow("NUL, escape, unit separator")
        << QStringView(u"\0\x1B\x1F", 3).toString() << u"\\u0000\\u001B\\u001F"_qs;
    QTest::newRow("DEL") << u"a\x7F"_qs << u"a\\u007F"_qs;
    QTest::newRow("C1 controls") << u"a\u0085b\u009Bc\u0080"_qs << u"a\\u0085b\\u009Bc\\u0080"_qs;
    QTest::newRow("line and paragraph separators") << u"a\u2028b\u2029"_qs << u"a\\u2028b\\u2029"_qs;
    QTest::newRow("zero width space, word joiner, BOM, soft hyphen")
        << u"a\u200Bb\u2060c\uFEFFd\u00ADe"_qs << u"a\\u200Bb\\u2060c\\uFEFFd\\u00ADe"_qs;
    QTest::newRow("joiner between ASCII letters") << u"pay\u200Dpal"_qs << u"pay\\u200Dpal"_qs;
    QTest::newRow("joiner at the end") << u"😀\u200D"_qs << u"😀\\u200D"_qs;
    QTest::newRow("Hangul filler") << u"a\u3164b"_qs << u"a\\u3164b"_qs;
    QTest::newRow("tag characters outside a flag")
        << QString::fromUcs4(U"a\U000E0041b") << u"a\\U000E0041b"_qs;
    QTest::newRow("black flag with an unfinished tag run") << QString::fromUcs4(
        U"\U0001F3F4\U000E0067x") << QString::fromUcs4(U"\U0001F3F4") + u"\\U000E0067x"_qs;
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << u"\\uD800"_qs;
}

void TstReadableName::marksWhatDrawsNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QCOMPARE(readableLabel(name), label);
    // the label of a label is the label: the drive list labels text that may be a label already
    QCOMPARE(readableLabel(label), label);
}

void TstReadableName::showsBytesThatAreNotUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("label");

    QTest::newRow("valid UTF-8") << QByteArray("caf\xc3\xa9 \xf0\x9f\x98\x80") << u"café 😀"_qs;
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xe9") << u"caf\\xE9"_qs;
    QTest::newRow("stray bytes") << QByteArray("\xff\xfe/mnt") << u"\\xFF\\xFE/mnt"_qs;
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf"
                                                  "b")
                                    << u"a\\xC0\\xAFb"_qs;
    // On Windows names are UTF-16 carried as WTF-8: there these bytes are a lone surrogate of a name,
    // shown by its code unit.
    const bool utf16Names = QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
    QTest::newRow("encoded surrogate")
        << QByteArray("\xed\xa0\x80") << (utf16Names ? u"\\uD800"_qs : u"\\xED\\xA0\\x80"_qs);
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << u"\\xF4\\x90\\x80\\x80"_qs;
    // each length's edges: the shortest and the longest code point it holds, one below the shortest
    // as an overlong form that is no sequence
    QTest::newRow("overlong two bytes") << QByteArray("\xc1\xbf") << u"\\xC1\\xBF"_qs;
    QTest::newRow("overlong three bytes") << QByteArray("\xe0\x9f\xbf") << u"\\xE0\\x9F\\xBF"_qs;
    QTest::newRow("overlong four bytes") << QByteArray("\xf0\x8f\xbf\xbf") << u"\\xF0\\x8F\\xBF\\xBF"_qs;
    QTest::newRow("shortest of each length") << QByteArray("\xc2\x80|\xe0\xa0\x80|\xf0\x90\x80\x80")
                                             << QString::fromUcs4(U"\\u0080|\u0800|\U00010000");
    QTest::newRow("longest of each length") << QByteArray("\xdf\xbf|\xef\xbf\xbf|\xf4\x8f\xbf\xbf")
                                            << QString::fromUcs4(U"\u07FF|\uFFFF|\U0010FFFF");
    QTest::newRow("beside the surrogates") << QByteArray("\xed\x9f\xbf|\xee\x80\x80") << u"\uD7FF|\uE000"_qs;
    QTest::newRow("last surrogate") << QByteArray("\xed\xbf\xbf")
                                    << (utf16Names ? u"\\uDFFF"_qs : u"\\xED\\xBF\\xBF"_qs);
    QTest::newRow("sequence cut short at the end") << QByteArray("euro\xe2\x82") << u"euro\\xE2\\x82"_qs;
    QTest::newRow("sequence cut short by ASCII") << QByteArray("\xe2\x82x") << u"\\xE2\\x82x"_qs;
    QTest::newRow("override in UTF-8") << QByteArray("evil\xe2\x80\xaetxt.sh") << u"evil\\u202Etxt.sh"_qs;
    QTest::newRow("line break byte") << QByteArray("a\nb") << u"a\\u000Ab"_qs;
    QTest::newRow("NUL byte") << QByteArray("a\0b", 3) << u"a\\u0000b"_qs;
}

void TstReadableName::showsBytesThatAreNotUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, label);
    QCOMPARE(readableLabelOfBytes(bytes), label);
}

void TstReadableName::lookAlikesKeepApart()
{
    // names that draw the same without marks get labels that differ
    const QStringList names = { u"report.pdf"_qs, u"report\u200B.pdf"_qs, u"report\u2060.pdf"_qs,
        u"report\u202C.pdf"_qs, u"repor\u202Et.pdf"_qs };
    QStringList labels;
    for (const QString &name : names)
        labels.append(readableLabel(name));
    labels.removeDuplicates();
    QCOMPARE(labels.size(), names.size());
    // two bytes that are no UTF-8 are told apart, where U+FFFD would make them one
    QVERIFY(readableLabelOfBytes("caf\xe9") != readableLabelOfBytes("caf\xe8"));
}

QTEST_GUILESS_MAIN(TstReadableName)
#include "tst_readablename.moc"
