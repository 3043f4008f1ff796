// SPDX-License-Identifier: MIT
#include "insertionprompts.h"
#include "topicdata.h"

#include <QSet>
#include <QTest>

using namespace quillet;

using Samples = QMap<int, QString>; // 1-based line number -> exact line

// what topicPanel() gives, in a column of ints, for a topic without a panel
constexpr int noPanel = -1;

class TstTopicData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textsHaveTheirLinesAndBreaks_data();
    void textsHaveTheirLinesAndBreaks();
    void insertionBlockKeepsItsRunsOfSpaces_data();
    void insertionBlockKeepsItsRunsOfSpaces();
    void topicShowsItsPanel_data();
    void topicShowsItsPanel();
    void aboutShowsOneLineWithoutBreak();
    void keysWithoutTextGiveNothing_data();
    void keysWithoutTextGiveNothing();
    void nodeTableIsConsistent();
    void everySubEntryAndOnlySubEntriesHaveAText();
    void passesNameTheirRelationshipInBothPrompts();

private:
    static QStringList splitLines(const QString &text);
};

// Splits a text whose every line ends with "\r\n"; fails on a line break of any other kind.
QStringList TstTopicData::splitLines(const QString &text)
{
    if (!text.endsWith(QLatin1String("\r\n")))
        return {};
    QStringList lines = text.split(QLatin1String("\r\n"));
    lines.removeLast();
    for (const QString &line : std::as_const(lines)) {
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
            return {};
    }
    return lines;
}

void TstTopicData::textsHaveTheirLinesAndBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QList<int>>("emptyLines");
    QTest::addColumn<Samples>("samples");

    auto topic = [](const char *key) { return topicText(QString::fromLatin1(key)); };

    QTest::newRow("Style") << topic("THEMA01_01") << 32 << QList<int> { 5, 9, 12, 16, 26 }
                           << Samples {
                                  { 2, "Die hier verwendeten Option ist = 7 - tvwTreeLinePlusMinusPicture" },
                                  { 18, "0           Nur Text." },
                                  { 25, "7           Linien, Plus/Minus-Zeichen, Bild und Text" },
                                  { 27, "Anmerkungen:" }
                              };
    QTest::newRow("LineStyle") << topic("THEMA01_02") << 14 << QList<int> { 3, 5, 8, 10, 14 }
                               << Samples { { 4, "Treeview1.LineStyle = tvwTreeLines" },
                                      { 9, "Treeview1.LineStyle = tvwRootLines" } };
    QTest::newRow("LabelEdit") << topic("THEMA01_03") << 15 << QList<int> { 4, 8, 12, 15 }
                               << Samples { { 13, "tvwAutomatic  0   Automatisch (Voreinstellung)" },
                                      { 14, "tvwManual    1   Manuell" } };
    QTest::newRow("SingleSel") << topic("THEMA01_04") << 7 << QList<int> { 6 }
                               << Samples { { 7,
                                      "Die Eigenschaft kann auf True oder False gesetzt werden." } };
    QTest::newRow("HideSelection") << topic("THEMA01_05") << 19 << QList<int> { 3, 6, 10, 14 }
                                   << Samples { { 5, "Objekt .HideSelection [ = Boolesch]" },
                                          { 7, "True    (Voreinstellung)" }, { 11, "False" },
                                          { 15, "Anmerkungen" } };
    QTest::newRow("HotTracking") << topic("THEMA01_06") << 6 << QList<int> { 3, 6 } << Samples {};
    QTest::newRow("Tag")
        << topic("THEMA01_07") << 16 << QList<int> { 3, 7, 12, 14 }
        << Samples { { 5, "1. Fettschrift für Oberstes Thema" },
               { 15, "Set nodX = TreeView1.Nodes.Add(\"THEMA01\", tvwChild, \"THEMA01_01\", \"Style\")" },
               { 16, "nodX.Tag = \"up\"" } };
    QTest::newRow("Expand") << topic("THEMA02_01") << 22 << QList<int> { 9, 11, 14, 15, 21 }
                            << Samples { { 12, "Node.Image = \"offen\" " },
                                   { 17, "Private Sub TreeView1_Expand(ByVal Node As MSComctlLib.Node)" } };
    QTest::newRow("Collapse") << topic("THEMA02_02") << 23 << QList<int> { 4, 9, 11, 14, 15, 21, 23 }
                              << Samples { { 12, "Node.Image = \"geschlossen\" " },
                                     { 17,
                                         "Private Sub TreeView1_Collapse(ByVal Node As MSComctlLib.Node)" } };
    QTest::newRow("NodeClick") << topic("THEMA02_03") << 20 << QList<int> { 5, 14, 17, 20 } << Samples {};
    QTest::newRow("image list") << topic("THEMA03_01") << 24 << QList<int> { 3, 5, 9, 13, 20, 24 }
                                << Samples { { 4, "Grafiken im ListView einlagern :" },
                                       { 8, "Klappkarte \"Abbildungen\" - Button \"Bild einfügen\"" } };
    QTest::newRow("entry picture")
        << topic("THEMA03_02") << 32 << QList<int> { 4, 7, 11, 14, 17, 21, 25, 28, 32 }
        << Samples { { 9, "      TreeView1.Nodes(i).Image = \"hilfe\"" },
               { 15, "For i = 1 To TreeView1.Nodes.Count   'Anzahl der Einträge" },
               { 29, "If TreeView1.Nodes(i).Tag = \"up\" then - wobei up für Unterpunkt steht" },
               { 31, "....." } };
    QTest::newRow("insertion")
        << insertionDemoText() << 35
        << QList<int> { 2, 4, 6, 8, 10, 12, 14, 15, 17, 19, 20, 22, 24, 25, 27, 29, 30, 32, 34, 35 }
        << Samples { { 1, "Optionen um einen neuen Eintrag zu erstellen" },
               { 11, "\"neuer Eintrag\",       = Beschriftung des neuen Eintrags " },
               { 13, "\"hilfe\"                = Schlüsselwort für Symbol für den neuen Eintrag" },
               { 18,
                   "Der Knoten wird nach allen anderen Knoten auf derselben Ebene wie der in relative angegebene Knoten eingefügt." },
               { 33, "Der Knoten wird dem in relative angegebenen Knoten untergeordnet." } };
    QTest::newRow("rename") << renameDemoText() << 22 << QList<int> { 2, 8, 11, 13, 17, 19, 22 }
                            << Samples { { 1, "Durch Anwahl eines Eintrags, dessen Bezeichnung ändern." },
                                   { 14, "If TreeView1.Nodes(id).Key = \"THEMA04\" Then " },
                                   { 15, "     TreeView1.Nodes(id).Text = \"neues Thema\"" },
                                   { 18, "id = steht für den Namen der globalen Variable" } };
}

// The line count and the places of the empty lines catch a dropped, split or merged line; the samples
// catch a mistyped fixed line.
void TstTopicData::textsHaveTheirLinesAndBreaks()
{
    QFETCH(QString, text);
    QFETCH(int, lineCount);
    QFETCH(QList<int>, emptyLines);
    QFETCH(Samples, samples);

    const QStringList lines = splitLines(text);
    QCOMPARE(lines.size(), lineCount);
    QCOMPARE(text.count(QLatin1String("\r\n")), lineCount);
    for (int n = 1; n <= lineCount; ++n)
        QVERIFY2(lines.at(n - 1).isEmpty() == emptyLines.contains(n), qPrintable(QString::number(n)));
    for (auto it = samples.cbegin(); it != samples.cend(); ++it)
        QCOMPARE(lines.at(it.key() - 1), it.value());
}

void TstTopicData::insertionBlockKeepsItsRunsOfSpaces_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("spaces");

    QTest::newRow("Add") << 3 << "TreeView1.Nodes.Add" << 6;
    QTest::newRow("ABOUT") << 5 << "\"ABOUT\"," << 15;
    QTest::newRow("tvwPrevious") << 7 << "tvwPrevious ," << 12;
    QTest::newRow("Test") << 9 << "\"Test\"," << 16;
    QTest::newRow("neuer Eintrag") << 11 << "\"neuer Eintrag\"," << 7;
    QTest::newRow("hilfe") << 13 << "\"hilfe\"" << 16;
    QTest::newRow("tvwLast") << 16 << "Konstante" << 4;
    QTest::newRow("tvwNext") << 21 << "Konstante" << 4;
    QTest::newRow("tvwPrevious constant") << 26 << "Konstante" << 4;
    QTest::newRow("tvwChild") << 31 << "Konstante" << 4;
}

void TstTopicData::insertionBlockKeepsItsRunsOfSpaces()
{
    QFETCH(int, line);
    QFETCH(QString, before);
    QFETCH(int, spaces);

    const QString text = splitLines(insertionDemoText()).value(line - 1);
    QVERIFY(text.startsWith(before));
    int run = 0;
    while (before.size() + run < text.size() && text.at(before.size() + run) == QLatin1Char(' '))
        ++run;
    QCOMPARE(run, spaces);
}

void TstTopicData::topicShowsItsPanel_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("panel");

    QTest::newRow("Style") << "THEMA01_01" << 0;
    QTest::newRow("LineStyle") << "THEMA01_02" << 1;
    QTest::newRow("LabelEdit") << "THEMA01_03" << 2;
    QTest::newRow("SingleSel") << "THEMA01_04" << 3;
    QTest::newRow("HideSelection") << "THEMA01_05" << 4;
    QTest::newRow("HotTracking") << "THEMA01_06" << 5;
    QTest::newRow("Tag") << "THEMA01_07" << 6;
    QTest::newRow("Expand") << "THEMA02_01" << noPanel;
    QTest::newRow("Collapse") << "THEMA02_02" << noPanel;
    QTest::newRow("NodeClick") << "THEMA02_03" << noPanel;
    QTest::newRow("image list") << "THEMA03_01" << noPanel;
    QTest::newRow("entry picture shares the Tag panel") << "THEMA03_02" << 6;
    QTest::newRow("about") << "ABOUT" << infoPanel;
    QTest::newRow("root") << "OBERBEGRIFF" << noPanel;
    QTest::newRow("group") << "THEMA01" << noPanel;
    QTest::newRow("rename group") << "THEMA04" << noPanel;
}

void TstTopicData::topicShowsItsPanel()
{
    QFETCH(QString, key);
    QFETCH(int, panel);

    QCOMPARE(topicPanel(key).value_or(noPanel), panel);
}

void TstTopicData::aboutShowsOneLineWithoutBreak()
{
    QCOMPARE(topicText(u"ABOUT"), QString::fromUtf8("Brisolt für Ostelion"));
    QCOMPARE(aboutText(), topicText(u"ABOUT"));
}

void TstTopicData::keysWithoutTextGiveNothing_data()
{
    QTest::addColumn<QString>("key");

    QTest::newRow("root") << "OBERBEGRIFF";
    QTest::newRow("group") << "THEMA02";
    QTest::newRow("rename group") << "THEMA04";
    QTest::newRow("test node") << "Test";
    QTest::newRow("case differs") << "thema01_01";
    QTest::newRow("empty") << "";
}

void TstTopicData::keysWithoutTextGiveNothing()
{
    QFETCH(QString, key);

    QVERIFY(topicText(key).isEmpty());
    QVERIFY(!topicPanel(key).has_value());
}

void TstTopicData::nodeTableIsConsistent()
{
    const QSet<QString> tags { QString::fromUtf8(headingTag), QString::fromUtf8(groupTag),
        QString::fromUtf8(subEntryTag), QString::fromUtf8(aboutTag) };
    QSet<QString> added;
    for (const TopicRow &row : topicRows) {
        const QString key = QString::fromUtf8(row.key);
        QVERIFY2(!added.contains(key), row.key);
        if (row.relativeKey) {
            QVERIFY2(added.contains(QString::fromUtf8(row.relativeKey)), row.key);
            QCOMPARE(row.relationship, int(tvwChild));
        } else {
            QCOMPARE(row.relationship, noRelationship);
        }
        QVERIFY2(tags.contains(QString::fromUtf8(row.tag)), row.key);
        QVERIFY(row.text && *row.text);
        added.insert(key);
    }
    QCOMPARE(QString::fromUtf8(topicRows.front().key), QStringLiteral("OBERBEGRIFF"));
    QCOMPARE(QString::fromUtf8(topicRows.back().key), QString::fromUtf8(renameKey));
    QVERIFY(added.contains(QString::fromUtf8(insertionRelativeKey)));
    QVERIFY(!added.contains(QString::fromUtf8(insertionTestKey)));
}

void TstTopicData::everySubEntryAndOnlySubEntriesHaveAText()
{
    int subEntries = 0;
    for (const TopicRow &row : topicRows) {
        const bool isSubEntry = qstrcmp(row.tag, subEntryTag) == 0;
        const bool isAbout = qstrcmp(row.tag, aboutTag) == 0;
        subEntries += isSubEntry;
        QVERIFY2(topicText(QString::fromUtf8(row.key)).isEmpty() == !(isSubEntry || isAbout), row.key);
    }
    QCOMPARE(subEntries, 12);
}

void TstTopicData::passesNameTheirRelationshipInBothPrompts()
{
    const struct {
        TreeRelationship relationship;
        const char *name;
        int sentences; // in the second prompt
    } passes[] = {
        { tvwLast, "tvwLast", 1 },
        { tvwNext, "tvwNext", 2 },
        { tvwPrevious, "tvwPrevious", 1 },
        { tvwChild, "tvwChild", 1 },
    };
    const QStringList messages = insertionDemoMessages();
    QCOMPARE(messages.size(), 2 * int(std::size(passes)));
    for (int i = 0; i < int(std::size(passes)); ++i) {
        const QString name = QString::fromLatin1(passes[i].name);
        QCOMPARE(insertionPasses[i].relationship, passes[i].relationship);
        QCOMPARE(messages.at(2 * i), QStringLiteral("Neuen Eintrag definieren mit Option %1.\r\n").arg(name));
        // The sentences, each on a line of its own, then the constant's name after the last line break.
        const QStringList parts = messages.at(2 * i + 1).split(QLatin1String("\r\n"));
        QCOMPARE(parts.size(), passes[i].sentences + 1);
        QVERIFY(parts.first().endsWith(QString::fromUtf8(" eingefügt.")));
        QCOMPARE(parts.last(), name);
    }
}

QTEST_APPLESS_MAIN(TstTopicData)
#include "tst_topicdata.moc"
