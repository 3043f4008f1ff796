// SPDX-License-Identifier: MIT
#include "textbox.h"

#include <QSignalSpy>
#include <QTest>

// FontBold is the bold of the box's font, whichever way the font came to be bold or plain.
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
    void fontBoldFollowsTheFont_data();
    void fontBoldFollowsTheFont();
};

using Steps = QList<TstTextBox::Step>;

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
