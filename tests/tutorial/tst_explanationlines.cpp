// SPDX-License-Identifier: MIT
#include "textbox.h"
#include "topicdata.h"
#include "tutorialwindowfixture.h"

#include <QTest>
#include <QTextLayout>

using namespace quillet;

// The prose lines of the explanation texts are worded and broken by us; each one must fit the text
// box in the font the box really uses (Verdana where it is installed, else the fallback), so that no
// word is left alone on a line of its own. The fixed lines (code, settings) are not measured.
class TstExplanationLines : public QObject, public TutorialWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void proseLinesFitTheTextBox_data();
    void proseLinesFitTheTextBox();
};

void TstExplanationLines::initTestCase()
{
    openWindow();
    qInfo("text box font: %s", qPrintable(QFontInfo(m_form->Text1->font()).family()));
}

void TstExplanationLines::cleanupTestCase()
{
    closeWindow();
}

void TstExplanationLines::proseLinesFitTheTextBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("prose"); // 1-based line numbers

    auto topic = [](const char *key) { return topicText(QString::fromLatin1(key)); };
    QTest::newRow("Style") << topic("THEMA01_01")
                           << QList<int> { 1, 3, 4, 8, 11, 14, 15, 28, 29, 30, 31, 32 };
    QTest::newRow("LineStyle") << topic("THEMA01_02") << QList<int> { 1, 2, 6, 7, 11, 12, 13 };
    QTest::newRow("LabelEdit") << topic("THEMA01_03") << QList<int> { 1, 2, 3, 5, 6, 7, 9, 10, 11 };
    QTest::newRow("SingleSel") << topic("THEMA01_04") << QList<int> { 1, 2, 3, 4, 5 };
    QTest::newRow("HideSelection") << topic("THEMA01_05")
                                   << QList<int> { 1, 2, 8, 9, 12, 13, 16, 17, 18, 19 };
    QTest::newRow("HotTracking") << topic("THEMA01_06") << QList<int> { 1, 2, 4, 5 };
    QTest::newRow("Tag") << topic("THEMA01_07") << QList<int> { 1, 2, 8, 9, 10, 11, 13 };
    QTest::newRow("Expand") << topic("THEMA02_01")
                            << QList<int> { 1, 2, 3, 4, 5, 6, 7, 8, 13, 16, 18, 19, 20, 22 };
    QTest::newRow("Collapse") << topic("THEMA02_02")
                              << QList<int> { 1, 2, 3, 5, 6, 7, 8, 13, 16, 18, 19, 20, 22 };
    QTest::newRow("NodeClick") << topic("THEMA02_03")
                               << QList<int> { 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 18, 19 };
    QTest::newRow("image list") << topic("THEMA03_01")
                                << QList<int> { 1, 2, 6, 7, 10, 11, 12, 14, 15, 16, 17, 18, 19, 21, 22, 23 };
    QTest::newRow("entry picture") << topic("THEMA03_02")
                                   << QList<int> { 1, 2, 3, 5, 6, 12, 13, 18, 19, 20, 22, 23, 24, 26, 27 };
    QTest::newRow("rename") << renameDemoText() << QList<int> { 3, 4, 5, 6, 7, 9, 10, 12, 20, 21 };
}

void TstExplanationLines::proseLinesFitTheTextBox()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, prose);

    TextBox *box = m_form->Text1;
    box->setText(text);
    const QStringList lines = text.split(QLatin1String("\r\n"));
    // what the box's document leaves for text: the viewport less the margin on either side
    const qreal usable = box->viewport()->width() - 2 * box->document()->documentMargin();
    const QFontMetricsF metrics(box->font());
    QStringList tooWide;
    for (int n : std::as_const(prose)) {
        const QString line = lines.value(n - 1);
        QVERIFY2(!line.isEmpty(), qPrintable(QStringLiteral("line %1 is a prose line").arg(n)));
        // laid out as the box lays out a paragraph: one line, or the tail wraps onto a line of its own
        QTextLayout layout(line, box->font());
        layout.setTextOption(box->document()->defaultTextOption());
        layout.beginLayout();
        int rows = 0;
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
            row.setLineWidth(usable);
            ++rows;
        }
        layout.endLayout();
        const qreal width = metrics.horizontalAdvance(line);
        if (rows != 1 || width > usable)
            tooWide << QStringLiteral("line %1 (%2 of %3 px, %4 rows): %5")
                           .arg(n)
                           .arg(width, 0, 'f', 0)
                           .arg(usable, 0, 'f', 0)
                           .arg(rows)
                           .arg(line);
    }
    QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstExplanationLines)
#include "tst_explanationlines.moc"
