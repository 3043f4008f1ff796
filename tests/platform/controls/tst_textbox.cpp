// SPDX-License-Identifier: MIT
#include "textbox.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

// Text keeps the string as it was set and shows each of its line breaks once; FontBold is the bold of
// the box's font, whichever way the font came to be bold or plain.
class TstTextBox : public QObject {
    Q_OBJECT

public:
    enum Step {
        SetFontBold, // FontBold = True
        SetFontPlain, // FontBold = False
        SetBoldFont, // a bold font given to the box itself
        SetPlainFont,
        BoldWindowFont, // the window's font turns bold and the box inherits it
    };
    Q_ENUM(Step)

private Q_SLOTS:
    void lineBreaksShowOnceAndTextStaysAsSet_data();
    void lineBreaksShowOnceAndTextStaysAsSet();
    void fontBoldFollowsTheFont_data();
    void fontBoldFollowsTheFont();
};

using Steps = QList<TstTextBox::Step>;

void TstTextBox::lineBreaksShowOnceAndTextStaysAsSet_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines"); // as shown
    QTest::newRow("every line ends with CR LF") << "Zeile 1\r\nZeile 2\r\n"
                                                << QStringList { "Zeile 1", "Zeile 2" };
    QTest::newRow("an empty line is a break alone") << "oben\r\n\r\nunten\r\n"
                                                    << QStringList { "oben", "", "unten" };
    QTest::newRow("a break alone") << "\r\n" << QStringList { "" };
    QTest::newRow("two breaks alone") << "\r\n\r\n" << QStringList { "", "" };
    QTest::newRow("the last line without a break") << "eins\r\nzwei" << QStringList { "eins", "zwei" };
    QTest::newRow("a lone CR") << "eins\rzwei" << QStringList { "eins", "zwei" };
    QTest::newRow("a lone LF") << "eins\nzwei\n" << QStringList { "eins", "zwei" };
    QTest::newRow("LF CR is two breaks") << "eins\n\rzwei" << QStringList { "eins", "", "zwei" };
}

void TstTextBox::lineBreaksShowOnceAndTextStaysAsSet()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    TextBox box;
    QSignalSpy changed(&box, &TextBox::textChanged);
    box.setProperty("Text", text);
    QCOMPARE(box.property("Text").toString(), text);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), text);
    QCOMPARE(box.document()->blockCount(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(box.document()->findBlockByNumber(i).text(), lines.at(i));
    // no carriage return is left over to be drawn as a box of its own
    QVERIFY(!box.document()->toRawText().contains(u'\r'));
    // the same text again is no change, unless the document was written to behind the box's back
    box.setText(text);
    QCOMPARE(changed.count(), 1);
    box.setPlainText(QStringLiteral("fremd"));
    box.setText(text);
    QCOMPARE(box.document()->findBlockByNumber(0).text(), lines.first());
}

void TstTextBox::fontBoldFollowsTheFont_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QList<bool>>("announced"); // fontBoldChanged, in order

    QTest::newRow("FontBold set") << Steps { SetFontBold } << true << QList<bool> { true };
    QTest::newRow("FontBold set twice") << Steps { SetFontBold, SetFontBold } << true << QList<bool> { true };
    QTest::newRow("FontBold set and cleared")
        << Steps { SetFontBold, SetFontPlain } << false << QList<bool> { true, false };
    QTest::newRow("bold font given") << Steps { SetBoldFont } << true << QList<bool> { true };
    QTest::newRow("FontBold cleared after a bold font")
        << Steps { SetBoldFont, SetFontPlain } << false << QList<bool> { true, false };
    QTest::newRow("plain font after FontBold")
        << Steps { SetFontBold, SetPlainFont } << false << QList<bool> { true, false };
    QTest::newRow("bold font of the window") << Steps { BoldWindowFont } << true << QList<bool> { true };
}

void TstTextBox::fontBoldFollowsTheFont()
{
    QFETCH(Steps, steps);
    QFETCH(bool, bold);
    QFETCH(QList<bool>, announced);

    QWidget window;
    auto *box = new TextBox(&window);
    QVERIFY(!box->fontBold());
    QSignalSpy spy(box, &TextBox::fontBoldChanged);
    QFont boldFont = box->font();
    boldFont.setBold(true);
    QFont plainFont = box->font();
    plainFont.setBold(false);

    for (Step step : std::as_const(steps)) {
        switch (step) {
        case SetFontBold:
            box->setProperty("FontBold", true);
            break;
        case SetFontPlain:
            box->setProperty("FontBold", false);
            break;
        case SetBoldFont:
            box->setFont(boldFont);
            break;
        case SetPlainFont:
            box->setFont(plainFont);
            break;
        case BoldWindowFont:
            window.setFont(boldFont);
            break;
        }
    }

    QCOMPARE(box->property("FontBold").toBool(), bold);
    QCOMPARE(box->font().bold(), bold);
    QList<bool> got;
    for (const QList<QVariant> &signal : std::as_const(spy))
        got.append(signal.at(0).toBool());
    QCOMPARE(got, announced);
}

QTEST_MAIN(TstTextBox)
#include "tst_textbox.moc"
