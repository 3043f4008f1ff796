// SPDX-License-Identifier: MIT
#include "labelbreak.h"

#include <QFontMetrics>
#include <QTest>

class TstLabelBreak : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void labelBreaksAtWordBoundariesFirst_data();
    void labelBreaksAtWordBoundariesFirst();
    void leadingDotIsNoBoundary();
    void tooLongRestIsElided();
};

void TstLabelBreak::labelBreaksAtWordBoundariesFirst_data()
{
    // The width is that of the widest expected line, or of the text given in "width", so the expected
    // break is the only right one whatever the font.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("width"); // empty: the widest expected line
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << "kurz.txt"
                          << "" << QStringList { "kurz.txt" };
    QTest::newRow("after the dot") << "unbekannt.qqq7"
                                   << "" << QStringList { "unbekannt.", "qqq7" };
    QTest::newRow("after the underscore") << "grosse_datei.iso"
                                          << "" << QStringList { "grosse_", "datei.iso" };
    QTest::newRow("at a blank, which goes") << "neue datei.txt"
                                            << "" << QStringList { "neue", "datei.txt" };
    QTest::newRow("after a dash") << "bericht-2024.pdf"
                                  << "" << QStringList { "bericht-", "2024.pdf" };
    QTest::newRow("at a blank, though the line could hold more")
        << "neue datei"
        << "neue dat" << QStringList { "neue", "datei" };
    QTest::newRow("anywhere without a boundary") << "abcdefghijkl"
                                                 << "abcdefg" << QStringList { "abcdefg", "hijkl" };
}

void TstLabelBreak::labelBreaksAtWordBoundariesFirst()
{
    QFETCH(QString, text);
    QFETCH(QString, width);
    QFETCH(QStringList, lines);
    const QFontMetrics fm(QFont(QStringLiteral("DejaVu Sans"), 9));
    int pixels = fm.horizontalAdvance(width);
    if (width.isEmpty()) {
        for (const QString &line : std::as_const(lines))
            pixels = qMax(pixels, fm.horizontalAdvance(line));
    }
    if (lines.size() > 1)
        QVERIFY(fm.horizontalAdvance(text) > pixels); // it does not fit on one line
    const QStringList got = breakLabel(text, fm, pixels, 2);
    QCOMPARE(got, lines);
    for (const QString &line : got)
        QVERIFY(fm.horizontalAdvance(line) <= pixels);
}

void TstLabelBreak::leadingDotIsNoBoundary()
{
    // no boundary inside: broken where the width ends, not after the dot
    const QFontMetrics fm(QFont(QStringLiteral("DejaVu Sans"), 9));
    const QString text = QStringLiteral(".versteckt");
    const QStringList got = breakLabel(text, fm, fm.horizontalAdvance(QStringLiteral(".verst")), 2);
    QCOMPARE(got.size(), 2);
    QVERIFY(got.first().size() > 1);
    QCOMPARE(got.join(QString()), text);
}

void TstLabelBreak::tooLongRestIsElided()
{
    const QFontMetrics fm(QFont(QStringLiteral("DejaVu Sans"), 9));
    const QString text = QStringLiteral("erster_teil zweiter_teil_der_viel_zu_lang_ist.txt");
    const int width = fm.horizontalAdvance(QStringLiteral("erster_teil"));
    const QStringList got = breakLabel(text, fm, width, 2);
    QCOMPARE(got.size(), 2);
    QCOMPARE(got.first(), QStringLiteral("erster_teil"));
    QVERIFY(got.last().endsWith(QChar(0x2026)));
    QVERIFY(fm.horizontalAdvance(got.last()) <= width);
    // one line allowed: the whole label elided on it
    const QStringList one = breakLabel(text, fm, width, 1);
    QCOMPARE(one.size(), 1);
    QVERIFY(one.first().endsWith(QChar(0x2026)));
    QCOMPARE(breakLabel(QString(), fm, width, 2), QStringList { QString() });
}

QTEST_MAIN(TstLabelBreak)
#include "tst_labelbreak.moc"
