// SPDX-License-Identifier: MIT
#include "imagelist.h"
#include "insertionprompts.h"
#include "label.h"
#include "optionbuttonarray.h"
#include "textbox.h"
#include "topicdata.h"
#include "tutorialwindowfixture.h"
#include "useractions.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace quillet;

class TstTutorialWindow : public QObject, public TutorialWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startsWithCollapsedTreeHiddenPanelsAndEmptyText();
    void tabOrderRunsFromTreeToTextAndEndsAtTheButton();
    void expandAndCollapseSwapTheFolderPicture();
    void clickOnTopicShowsItsPanelAndText_data();
    void clickOnTopicShowsItsPanelAndText();
    void clickOnHeadingClearsTextAndHidesPanels();
    void clickingTheSameTopicTwiceShowsTheTextOnce();
    void optionWritesSetting_data();
    void optionWritesSetting();
    void panelShownAgainShowsTheButtonLastChosen();
    void subEntryPictureTouchesExactlyTheSubEntries();
    void doubleClickOnCollapsedGroupLeavesItOpen_data();
    void doubleClickOnCollapsedGroupLeavesItOpen();
    void insertionDemoShowsEachPlaceAndRestoresTheTree();
    void renameDemo_data();
    void renameDemo();
    void renameDemoBeforeAnyClickDoesNothing();
    void infoLabelShowsThreeCentredLines();
    void everyFunctionByKeyboardAlone();
};

void TstTutorialWindow::init()
{
    openWindow();
    m_form->activateWindow();
}

void TstTutorialWindow::cleanup()
{
    closeWindow();
}

void TstTutorialWindow::startsWithCollapsedTreeHiddenPanelsAndEmptyText()
{
    TreeNodes *nodes = m_form->TreeView1->Nodes();
    QCOMPARE(nodes->count(), 18);
    QCOMPARE(nodes->item(1)->key(), QStringLiteral("OBERBEGRIFF"));
    QVERIFY(nodes->item(1)->isBold());
    QVERIFY(!nodes->item(1)->isExpanded());
    QCOMPARE(nodes->item(18)->key(), QStringLiteral("THEMA04"));
    QCOMPARE(m_form->nodX, nodes->item(18));
    for (int i = 1; i <= 18; ++i) {
        const TreeNode *n = nodes->item(i);
        QCOMPARE(n->image(), isSubEntry(n) ? QStringLiteral("hilfe") : QStringLiteral("geschlossen"));
    }
    // only the two top-level entries are visible
    QCOMPARE(nodes->rowCount(), 2);
    QCOMPARE(visiblePanel(), noPanel);
    QVERIFY(m_form->Text1->text().isEmpty());
    QCOMPARE(m_form->id, qint16(0));
    QTRY_VERIFY(m_form->TreeView1->hasFocus());
    QCOMPARE(m_form->size(), QSize(861, 447));
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    QVERIFY(m_form->findChild<QGroupBox *>(QStringLiteral("Frame1(7)")));
    QVERIFY(m_form->findChild<QRadioButton *>(QStringLiteral("Option7(1)")));
    QVERIFY(m_form->findChild<ImageList *>(QStringLiteral("ImageList1")));
    QCOMPARE(m_form->TreeView1->property("Style").toInt(), 7);
}

void TstTutorialWindow::tabOrderRunsFromTreeToTextAndEndsAtTheButton()
{
    // with a panel open its buttons take part, but the command button stays last
    clickNode(QStringLiteral("THEMA01_01"));
    QTRY_VERIFY(m_form->TreeView1->hasFocus());
    QTest::keyClick(m_form->TreeView1, Qt::Key_Tab);
    QTRY_VERIFY(m_form->Text1->hasFocus());
    m_form->Command1->setFocus();
    QTRY_VERIFY(m_form->Command1->hasFocus());
    QTest::keyClick(m_form->Command1, Qt::Key_Tab);
    QTRY_VERIFY(m_form->TreeView1->hasFocus());
}

void TstTutorialWindow::expandAndCollapseSwapTheFolderPicture()
{
    TreeView *tree = m_form->TreeView1;
    TreeNode *root = node(QStringLiteral("OBERBEGRIFF"));
    // with tvwTreeLines the top level has no plus/minus box; SingleSel opens the root on its click
    QVERIFY(tree->buttonRect(root).isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->labelRect(root).center());
    QTRY_VERIFY(root->isExpanded());
    QCOMPARE(root->image(), QStringLiteral("offen"));
    TreeNode *group = node(QStringLiteral("THEMA01"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->buttonRect(group).center());
    QTRY_VERIFY(group->isExpanded());
    QCOMPARE(group->image(), QStringLiteral("offen"));
    QCOMPARE(node(QStringLiteral("THEMA01_01"))->image(), QStringLiteral("hilfe"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->buttonRect(group).center());
    QTRY_VERIFY(!group->isExpanded());
    QCOMPARE(group->image(), QStringLiteral("geschlossen"));
    // the root is still the selected node: the keyboard closes it
    QTest::keyClick(tree, Qt::Key_Left);
    QTRY_VERIFY(!root->isExpanded());
    QCOMPARE(root->image(), QStringLiteral("geschlossen"));
}

void TstTutorialWindow::clickOnTopicShowsItsPanelAndText_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("lines"); // each ends with a line break
    QTest::addColumn<QString>("text");
    const auto topic = [](const char *name, const char *key, int panel, int lines) {
        QTest::newRow(name) << QString::fromLatin1(key) << panel << lines
                            << topicText(QString::fromLatin1(key));
    };
    topic("Style", "THEMA01_01", 0, 32);
    topic("LineStyle", "THEMA01_02", 1, 14);
    topic("LabelEdit", "THEMA01_03", 2, 15);
    topic("SingleSel", "THEMA01_04", 3, 7);
    topic("HideSelection", "THEMA01_05", 4, 19);
    topic("HotTracking", "THEMA01_06", 5, 6);
    topic("Tag", "THEMA01_07", 6, 16);
    topic("Expand", "THEMA02_01", noPanel, 22);
    topic("Collapse", "THEMA02_02", noPanel, 23);
    topic("NodeClick", "THEMA02_03", noPanel, 20);
    topic("ImageList", "THEMA03_01", noPanel, 24);
    topic("entry picture", "THEMA03_02", 6, 32);
    // the about line alone, without a line break
    QTest::newRow("about") << "ABOUT" << infoPanel << 0 << QString::fromUtf8("Brisolt für Ostelion");
}

void TstTutorialWindow::clickOnTopicShowsItsPanelAndText()
{
    QFETCH(QString, key);
    QFETCH(int, panel);
    QFETCH(int, lines);
    QFETCH(QString, text);

    // a panel from an earlier click must go
    clickNode(QStringLiteral("THEMA01_06"));
    QCOMPARE(visiblePanel(), 5);

    clickNode(key);
    QCOMPARE(visiblePanel(), panel);
    const QString shown = m_form->Text1->text();
    QCOMPARE(shown.count(QLatin1String("\r\n")), lines);
    QCOMPARE(shown.endsWith(QLatin1String("\r\n")), lines > 0);
    QCOMPARE(shown, text);
    QVERIFY(!m_form->Text1->fontBold());
    QCOMPARE(int(m_form->id), node(key)->index());
}

void TstTutorialWindow::clickOnHeadingClearsTextAndHidesPanels()
{
    clickNode(QStringLiteral("THEMA01_01"));
    QCOMPARE(visiblePanel(), 0);
    QVERIFY(m_form->Text1->text().contains(
        QLatin1String("Die hier verwendeten Option ist = 7 - tvwTreeLinePlusMinusPicture\r\n")));
    QCOMPARE(int(m_form->id), 4);

    clickNode(QStringLiteral("THEMA01"));
    QCOMPARE(visiblePanel(), noPanel);
    QVERIFY(m_form->Text1->text().isEmpty());
    QCOMPARE(int(m_form->id), 3);

    clickNode(QStringLiteral("ABOUT"));
    clickNode(QStringLiteral("OBERBEGRIFF"));
    QCOMPARE(visiblePanel(), noPanel);
    QVERIFY(m_form->Text1->text().isEmpty());
    QCOMPARE(int(m_form->id), 1);

    clickNode(QStringLiteral("THEMA04"));
    QCOMPARE(int(m_form->id), 18);
}

void TstTutorialWindow::clickingTheSameTopicTwiceShowsTheTextOnce()
{
    clickNode(QStringLiteral("THEMA02_01"));
    const QString once = m_form->Text1->text();
    clickNode(QStringLiteral("THEMA02_01"));
    QCOMPARE(m_form->Text1->text(), once);
    QCOMPARE(once.count(QLatin1String("\r\n")), 22);
}

void TstTutorialWindow::optionWritesSetting_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("before"); // another value, so that the click has something to change
    QTest::addColumn<QVariant>("expected");
    for (int i = 0; i <= 7; ++i)
        QTest::addRow("Style=%d", i) << "THEMA01_01" << QStringLiteral("Option1(%1)").arg(i)
                                     << QByteArray("Style") << QVariant(i == 0 ? 1 : 0) << QVariant(i);
    // the panels of two buttons: each button writes its value over the other one's
    const struct {
        const char *topic;
        const char *array;
        const char *property;
        const char *rows[2];
        QVariant values[2];
    } panels[] = {
        { "THEMA01_02", "Option2", "LineStyle", { "tvwTreeLine", "tvwRootLine" },
            { int(TreeView::tvwTreeLines), int(TreeView::tvwRootLines) } },
        { "THEMA01_03", "Option3", "LabelEdit", { "tvwAutomatic", "tvwManual" },
            { int(TreeView::tvwAutomatic), int(TreeView::tvwManual) } },
        { "THEMA01_04", "Option5", "SingleSel", { "SingleSel True", "SingleSel False" }, { true, false } },
        { "THEMA01_05", "Option4", "HideSelection", { "HideSelection True", "HideSelection False" },
            { true, false } },
        { "THEMA01_06", "Option6", "HotTracking", { "HotTracking True", "HotTracking False" },
            { true, false } },
    };
    for (const auto &panel : panels) {
        for (int i = 0; i < 2; ++i)
            QTest::newRow(panel.rows[i])
                << QString::fromLatin1(panel.topic)
                << QStringLiteral("%1(%2)").arg(QLatin1String(panel.array)).arg(i)
                << QByteArray(panel.property) << panel.values[1 - i] << panel.values[i];
    }
}

void TstTutorialWindow::optionWritesSetting()
{
    QFETCH(QString, topic);
    QFETCH(QString, button);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, before);
    QFETCH(QVariant, expected);

    TreeView *tree = m_form->TreeView1;
    tree->setProperty(property, before);
    QCOMPARE(tree->property(property), before);

    clickNode(topic);
    auto *radio = m_form->findChild<QRadioButton *>(button);
    QVERIFY(radio);
    const QString textBefore = m_form->Text1->text();
    const int panelBefore = visiblePanel();
    clickButton(radio);
    QVERIFY(radio->isChecked());
    QCOMPARE(tree->property(property), expected);
    // twice is the same as once, and the handlers touch neither text nor panels
    clickButton(radio);
    QCOMPARE(tree->property(property), expected);
    QCOMPARE(m_form->Text1->text(), textBefore);
    QCOMPARE(visiblePanel(), panelBefore);
}

void TstTutorialWindow::panelShownAgainShowsTheButtonLastChosen()
{
    clickNode(QStringLiteral("THEMA01_01"));
    clickButton(m_form->Option1->item(3));
    QCOMPARE(m_form->TreeView1->treeStyle(), 3);
    clickNode(QStringLiteral("THEMA02_02"));
    QCOMPARE(visiblePanel(), noPanel);
    clickNode(QStringLiteral("THEMA01_01"));
    QCOMPARE(visiblePanel(), 0);
    QCOMPARE(m_form->Option1->value(), 3);
    QVERIFY(m_form->Option1->item(3)->isChecked());
}

void TstTutorialWindow::subEntryPictureTouchesExactlyTheSubEntries()
{
    clickNode(QStringLiteral("THEMA01_01"));
    clickButton(m_form->Option1->item(0)); // text only: the pictures change all the same
    clickNode(QStringLiteral("THEMA01_07"));
    clickButton(m_form->Option7->item(0));
    TreeNodes *nodes = m_form->TreeView1->Nodes();
    int text = 0;
    for (int i = 1; i <= nodes->count(); ++i) {
        const TreeNode *n = nodes->item(i);
        if (isSubEntry(n)) {
            QCOMPARE(n->image(), QStringLiteral("text"));
            ++text;
        } else {
            QVERIFY2(n->image() == u"offen" || n->image() == u"geschlossen", qPrintable(n->key()));
        }
    }
    QCOMPARE(text, 12);
    clickNode(QStringLiteral("THEMA03_02"));
    QCOMPARE(visiblePanel(), 6);
    QVERIFY(m_form->Option7->item(0)->isChecked());
    clickButton(m_form->Option7->item(1));
    for (int i = 1; i <= nodes->count(); ++i) {
        if (isSubEntry(nodes->item(i)))
            QCOMPARE(nodes->item(i)->image(), QStringLiteral("hilfe"));
    }
}

void TstTutorialWindow::doubleClickOnCollapsedGroupLeavesItOpen_data()
{
    QTest::addColumn<bool>("singleSel");
    QTest::newRow("SingleSel True") << true;
    QTest::newRow("SingleSel False") << false;
}

void TstTutorialWindow::doubleClickOnCollapsedGroupLeavesItOpen()
{
    QFETCH(bool, singleSel);
    TreeView *tree = m_form->TreeView1;
    tree->setSingleSel(singleSel);
    TreeNode *root = node(QStringLiteral("OBERBEGRIFF"));
    QVERIFY(!root->isExpanded());
    QSignalSpy dblClicks(tree, &TreeView::DblClick);
    doubleClick(tree->viewport(), tree->labelRect(root).center());
    QCOMPARE(dblClicks.count(), 1);
    QVERIFY(root->isExpanded());
    QCOMPARE(root->image(), QStringLiteral("offen"));
}

void TstTutorialWindow::insertionDemoShowsEachPlaceAndRestoresTheTree()
{
    clickNode(QStringLiteral("THEMA01_04"));
    QCOMPARE(visiblePanel(), 3);
    TreeNodes *nodes = m_form->TreeView1->Nodes();
    const QStringList keysBefore = keysInIndexOrder();
    TreeNode *about = node(QStringLiteral("ABOUT"));

    // where the test node stands in each pass: parent key ("" for top level) and row there
    struct Place {
        QString parent;
        int row;
    };
    const QList<Place> places
        = { { QString(), 2 }, { QString(), 2 }, { QString(), 1 }, { QStringLiteral("ABOUT"), 0 } };
    // two boxes a pass; the test node comes after every topic
    const int boxesPerRun = 2 * int(insertionPasses.size());
    const int testIndex = int(topicRows.size()) + 1;
    QStringList failures;
    m_dialogs->whileOpen = [&](int number, const ScriptedDialogs::Call &call) {
        if (call.buttons != 0 || !call.title.isEmpty())
            failures << QStringLiteral("box %1 has buttons %2 / title %3")
                            .arg(number)
                            .arg(call.buttons)
                            .arg(call.title);
        const int pass = (number % boxesPerRun) / 2;
        TreeNode *test = nodes->item(QStringLiteral("Test"));
        if (number % 2 == 0) {
            if (test)
                failures << QStringLiteral("test node present before pass %1").arg(pass);
            return;
        }
        if (!test) {
            failures << QStringLiteral("no test node in pass %1").arg(pass);
            return;
        }
        const QModelIndex index = nodes->indexOf(test);
        const QString parentKey = test->parent() ? test->parent()->key() : QString();
        if (parentKey != places[pass].parent || index.row() != places[pass].row)
            failures << QStringLiteral("pass %1 at %2/%3").arg(pass).arg(parentKey).arg(index.row());
        if (!test->isSelected() || test->index() != testIndex || test->text() != u"neuer Eintrag"
            || test->image() != u"hilfe")
            failures << QStringLiteral("pass %1: test node not selected at %2").arg(pass).arg(testIndex);
        if (!m_form->TreeView1->visualRect(index).isValid())
            failures << QStringLiteral("pass %1: test node not visible").arg(pass);
    };

    for (int run = 0; run < 2; ++run) {
        QTest::mouseClick(m_form->Command1, Qt::LeftButton);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QCOMPARE(m_dialogs->messagePrompts().mid(run * boxesPerRun), insertionDemoMessages());
        QCOMPARE(keysInIndexOrder(), keysBefore);
        QCOMPARE(nodes->count(), 18);
        QCOMPARE(about->children(), 0);
        QVERIFY(!about->isExpanded());
        QCOMPARE(about->image(), QStringLiteral("geschlossen"));
        QCOMPARE(m_form->Text1->text(), insertionDemoText());
        QCOMPARE(m_form->Text1->text().count(QLatin1String("\r\n")), 35);
        QCOMPARE(visiblePanel(), 3);
        QCOMPARE(int(m_form->id), 7);
    }
    QCOMPARE(m_dialogs->calls.size(), 16);
}

void TstTutorialWindow::renameDemo_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("expectedLabel");
    QTest::addColumn<bool>("asked");
    QTest::newRow("new label") << "THEMA04" << QStringList { QStringLiteral("Neues Thema") } << "Neues Thema"
                               << true;
    QTest::newRow("empty answer keeps the label")
        << "THEMA04" << QStringList { QString() } << "Bitte Doppelklicken" << true;
    QTest::newRow("cancel keeps the label") << "THEMA04" << QStringList {} << "Bitte Doppelklicken" << true;
    QTest::newRow("spaces become the label")
        << "THEMA04" << QStringList { QStringLiteral("   ") } << "   " << true;
    QTest::newRow("other node") << "THEMA01_01" << QStringList { QStringLiteral("x") }
                                << "Bitte Doppelklicken" << false;
}

void TstTutorialWindow::renameDemo()
{
    QFETCH(QString, clicked);
    QFETCH(QStringList, answers);
    QFETCH(QString, expectedLabel);
    QFETCH(bool, asked);

    clickNode(clicked);
    const QString textBefore = m_form->Text1->text();
    const int panelBefore = visiblePanel();
    m_dialogs->answers = answers;
    TreeView *tree = m_form->TreeView1;
    // the handler goes by the node last clicked, not by the place of the double-click
    const QPoint empty(tree->viewport()->width() - 5, tree->viewport()->height() - 5);
    doubleClick(tree->viewport(), empty);

    QCOMPARE(node(QStringLiteral("THEMA04"))->text(), expectedLabel);
    QCOMPARE(node(QStringLiteral("THEMA04"))->key(), QStringLiteral("THEMA04"));
    if (!asked) {
        QVERIFY(m_dialogs->calls.isEmpty());
        QCOMPARE(m_form->Text1->text(), textBefore);
        QCOMPARE(visiblePanel(), panelBefore);
        return;
    }
    QCOMPARE(m_dialogs->calls.size(), 1);
    const ScriptedDialogs::Call call = m_dialogs->calls.first();
    QCOMPARE(call.kind, ScriptedDialogs::Call::Input);
    QCOMPARE(call.prompt, QStringLiteral("Ändern der Bezeichnung des aktuellen Eintrags"));
    QCOMPARE(call.title, QStringLiteral("ÄNDERUNG"));
    QCOMPARE(call.defaultAnswer, QStringLiteral("Bitte Doppelklicken"));
    QCOMPARE(m_form->Text1->text(), renameDemoText());
    QCOMPARE(m_form->Text1->text().count(QLatin1String("\r\n")), 22);
    QCOMPARE(visiblePanel(), noPanel);

    // the next rename offers the current label
    m_dialogs->answers = { QString() };
    doubleClick(tree->viewport(), empty);
    QCOMPARE(m_dialogs->calls.size(), 2);
    QCOMPARE(m_dialogs->calls.last().defaultAnswer, expectedLabel);
}

void TstTutorialWindow::renameDemoBeforeAnyClickDoesNothing()
{
    TreeView *tree = m_form->TreeView1;
    doubleClick(tree->viewport(), QPoint(tree->viewport()->width() - 5, 5));
    QVERIFY(m_dialogs->calls.isEmpty());
    QVERIFY(m_form->Text1->text().isEmpty());
    QCOMPARE(m_form->id, qint16(0));
}

void TstTutorialWindow::infoLabelShowsThreeCentredLines()
{
    QCOMPARE(m_form->Label1->text().size(), 135);
    QCOMPARE(m_form->Label1->wrappedLines(m_form->Label1->contentsRect().width()),
        QStringList({ QStringLiteral("TreeView Control"), QStringLiteral("Beschreibung der Funktionen"),
            QStringLiteral("Februar 1999") }));
}

// One full path without the mouse: a topic, every option panel, the insertion and the rename
// demonstrations, in the tab order tree, text, the panel's selected button, command button.
void TstTutorialWindow::everyFunctionByKeyboardAlone()
{
    TreeView *tree = m_form->TreeView1;
    QTRY_VERIFY(tree->hasFocus());
    QVERIFY(!tree->selectedItem());
    const auto focus = [] { return QApplication::focusWidget(); };

    // nothing is selected at start: the first Down selects the root, which SingleSel opens
    press(Qt::Key_Down);
    QCOMPARE(tree->selectedItem(), node(QStringLiteral("OBERBEGRIFF")));
    press(Qt::Key_Down);
    QCOMPARE(tree->selectedItem(), node(QStringLiteral("THEMA01")));

    struct Panel {
        const char *topic;
        OptionButtonArray *array;
        int start; // the button selected at start, where Tab lands
        Qt::Key key; // the arrow that chooses the other button
        int chosen;
        std::function<bool()> applied; // the choice shows on the tree
    };
    TreeNodes *nodes = tree->Nodes();
    const QList<Panel> panels = {
        { "THEMA01_01", m_form->Option1, 7, Qt::Key_Up, 6, [&] { return tree->treeStyle() == 6; } },
        { "THEMA01_02", m_form->Option2, 0, Qt::Key_Right, 1, [&] { return tree->lineStyle() == 1; } },
        { "THEMA01_03", m_form->Option3, 1, Qt::Key_Left, 0, [&] { return tree->labelEdit() == 0; } },
        { "THEMA01_04", m_form->Option5, 0, Qt::Key_Down, 1, [&] { return !tree->singleSel(); } },
        { "THEMA01_05", m_form->Option4, 1, Qt::Key_Up, 0, [&] { return tree->hideSelection(); } },
        { "THEMA01_06", m_form->Option6, 0, Qt::Key_Right, 1, [&] { return !tree->hotTracking(); } },
        { "THEMA01_07", m_form->Option7, 1, Qt::Key_Up, 0,
            [&] { return nodes->item(QStringLiteral("THEMA01_01"))->image() == u"text"; } },
    };
    const auto opposite = [](Qt::Key key) {
        switch (key) {
        case Qt::Key_Up:
            return Qt::Key_Down;
        case Qt::Key_Down:
            return Qt::Key_Up;
        case Qt::Key_Left:
            return Qt::Key_Right;
        default:
            return Qt::Key_Left;
        }
    };
    for (const Panel &panel : panels) {
        const QString topic = QString::fromLatin1(panel.topic);
        press(Qt::Key_Down);
        QCOMPARE(tree->selectedItem(), node(topic));
        QCOMPARE(m_form->Text1->text(), topicText(topic));
        const int frame = visiblePanel();
        QCOMPARE(frame, *topicPanel(topic));
        // Tab: the text, then the selected button of the panel, not its first one
        press(Qt::Key_Tab);
        QTRY_COMPARE(focus(), static_cast<QWidget *>(m_form->Text1));
        press(Qt::Key_Tab);
        QTRY_COMPARE(focus(), static_cast<QWidget *>(panel.array->item(panel.start)));
        // an arrow chooses: the focused button is the setting in force
        press(panel.key);
        QCOMPARE(focus(), static_cast<QWidget *>(panel.array->item(panel.chosen)));
        QCOMPARE(panel.array->value(), panel.chosen);
        QVERIFY2(panel.applied(), panel.topic);
        // the opposite arrow puts the start value back, and Shift+Tab twice returns to the tree
        press(opposite(panel.key));
        QCOMPARE(panel.array->value(), panel.start);
        QVERIFY2(!panel.applied(), panel.topic);
        QCOMPARE(visiblePanel(), frame);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_VERIFY(tree->hasFocus());
    }

    // the insertion demonstration: Tab past text and panel to the command button; Return presses it
    // as Space does
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    QTRY_COMPARE(focus(), static_cast<QWidget *>(m_form->Command1));
    press(Qt::Key_Return);
    QCOMPARE(m_dialogs->messagePrompts(), insertionDemoMessages());
    QCOMPARE(m_form->Text1->text(), insertionDemoText());
    QCOMPARE(nodes->count(), 18);

    // the rename demonstration: type-ahead reaches the node, Return acts as the double-click
    press(Qt::Key_Tab);
    QTRY_VERIFY(tree->hasFocus());
    QTest::keyClicks(tree, QStringLiteral("Bitte"));
    QCOMPARE(tree->selectedItem(), node(QStringLiteral("THEMA04")));
    QCOMPARE(int(m_form->id), 18);
    m_dialogs->answers = { QStringLiteral("Neues Thema") };
    press(Qt::Key_Return);
    QCOMPARE(m_dialogs->calls.size(), 9);
    QCOMPARE(m_dialogs->calls.last().kind, ScriptedDialogs::Call::Input);
    QCOMPARE(node(QStringLiteral("THEMA04"))->text(), QStringLiteral("Neues Thema"));
    QCOMPARE(m_form->Text1->text(), renameDemoText());
    QCOMPARE(visiblePanel(), noPanel);
}

QTEST_MAIN(TstTutorialWindow)
#include "tst_tutorialwindow.moc"
