// SPDX-License-Identifier: MIT
#include "imagelist.h"
#include "treeview.h"
#include "useractions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMetaProperty>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <memory>

// The tree every case starts from:
//   R1 "Wurzel"
//   ├─ G1 "Gruppe eins"
//   │  ├─ S1 "Eintrag a"
//   │  └─ S2 "Eintrag b"
//   └─ G2 "Gruppe zwei"
//      └─ S3 "Eintrag c"
//   R2 "Über"
// in a window beside a line edit that can take the focus away; every node shows the picture "bild".
class TstTreeView : public QObject {
    Q_OBJECT

public:
    // Where the pointer goes in a case
    enum Where {
        OnLabel,
        OnPicture,
        OnBox, // the node's plus/minus box
        RightOfLabel,
        LeftOfPicture, // the indent
        BelowLastNode,
        RightButtonOnLabel,
        NoPointer, // the selection is made by code
    };
    Q_ENUM(Where)
    // How a node is opened or closed
    enum Way {
        ClickBox,
        DoubleClickLabel,
        PressPlus,
        PressMinus,
        PressRight,
        PressLeft,
        ByCode,
        RemoveChildren
    };
    Q_ENUM(Way)
    // What the user does to a selected label that must not open its editor
    enum Gesture { FirstClickOnly, SecondClick, PressF2, DoubleClick, SecondClickOnPicture };
    Q_ENUM(Gesture)
    // What makes a row wider after its node is shown
    enum Widening { NotWidened, StyleWithRootLines, LongerText };
    Q_ENUM(Widening)
    // How the selected label is drawn
    enum Shown { Highlighted, Grey, NotShown };
    Q_ENUM(Shown)

private:
    std::unique_ptr<QWidget> m_window;
    TreeView *m_tree = nullptr;
    QLineEdit *m_other = nullptr;
    ImageList *m_images = nullptr;
    QStringList m_log; // "NodeClick:S1", "Expand:G1", "Collapse:G1", "DblClick", in the order raised

    TreeNode *node(const QString &key) const { return m_tree->Nodes()->item(key); }
    QWidget *viewport() const { return m_tree->viewport(); }
    void expandAll();
    void click(const QPoint &pos) { QTest::mouseClick(viewport(), Qt::LeftButton, {}, pos); }
    void clickLabel(const QString &key) { click(m_tree->labelRect(node(key)).center()); }
    void doubleClickAt(const QPoint &pos) { doubleClick(viewport(), pos); }
    // The point of the viewport a case points at; the selection is set up where the case needs it.
    QPoint pointFor(Where where, const TreeNode *target) const;
    // Opens or closes the node (the keys act on the selected node, which the case makes it).
    void openOrClose(Way way, TreeNode *target);
    // A pointer move through the window system, so the tree also sees the pointer enter and leave.
    void moveTo(const QPoint &viewportPos);
    QLineEdit *editor() const; // the visible in-place editor, or nullptr
    // Runs the events of a double-click interval: a click after it is a click of its own, and the
    // label editor, which waits that long, has opened by then if it opens at all.
    static void waitPastDoubleClickInterval();
    QStringList events(const QString &kind) const { return m_log.filter(kind + QLatin1Char(':')); }
    // True when the tree's view shows the node's children the way the node says.
    bool viewFollows(const QString &key) const;

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void nodeClickOnLabelAndPicture_data();
    void nodeClickOnLabelAndPicture();
    void noNodeClick_data();
    void noNodeClick();
    void keyboardMoveRaisesOneNodeClick_data();
    void keyboardMoveRaisesOneNodeClick();
    void expandAndCollapseWhateverTheCause_data();
    void expandAndCollapseWhateverTheCause();
    void doubleClickRaisesDblClickAfterNodeClick_data();
    void doubleClickRaisesDblClickAfterNodeClick();
    void doubleClickOnCollapsedNodeLeavesItOpen_data();
    void doubleClickOnCollapsedNodeLeavesItOpen();
    void doubleClickOnOpenNodeClosesIt();
    void doubleClickStaysWithItsNodeWhenSingleSelMovesTheRows();
    void withoutPlusMinusANodeStillOpens_data();
    void withoutPlusMinusANodeStillOpens();
    void singleSelOpensTheSelectedAndClosesTheBranchBefore();
    void codeSelectionShowsAHiddenNode();
    void removingTheSelectedNodeLeavesNoSelection_data();
    void removingTheSelectedNodeLeavesNoSelection();
    void longLabelScrollsIntoViewAndStaysClickable_data();
    void longLabelScrollsIntoViewAndStaysClickable();
    void rootLinesGiveTopLevelNodesAButton_data();
    void rootLinesGiveTopLevelNodesAButton();
    void styleShowsPicturesAndButtons_data();
    void styleShowsPicturesAndButtons();
    void automaticLabelEdit_data();
    void automaticLabelEdit();
    void noEditorOpens_data();
    void noEditorOpens();
    void hotTrackingFollowsThePointer();
    void hideSelection_data();
    void hideSelection();
    void settingsAreQtProperties_data();
    void settingsAreQtProperties();
    void returnActsAsDoubleClickOnTheSelectedNode_data();
    void returnActsAsDoubleClickOnTheSelectedNode();
    void asteriskOpensEveryLevelBelow_data();
    void asteriskOpensEveryLevelBelow();
    void firstArrowSelectsTheFirstNode_data();
    void firstArrowSelectsTheFirstNode();
    void deepSelectionScrollsSideways_data();
    void deepSelectionScrollsSideways();
    void modelAnswersWhatTheTreeShows();
    void labelFollowsItsTextBoldAndFont_data();
    void labelFollowsItsTextBoldAndFont();
};

void TstTreeView::initTestCase()
{
    // a short interval keeps the waits on it short; the tree reads it when it is made
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(15);
}

void TstTreeView::waitPastDoubleClickInterval()
{
    QElapsedTimer interval;
    interval.start();
    // twice the interval: a timer of one interval started just before is due well before
    const int past = 2 * QApplication::doubleClickInterval();
    QVERIFY(QTest::qWaitFor([&] { return interval.hasExpired(past); }));
}

void TstTreeView::init()
{
    m_log.clear();
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 260);
    m_tree = new TreeView(m_window.get());
    m_tree->setGeometry(0, 0, 260, 260);
    m_other = new QLineEdit(m_window.get());
    m_other->setGeometry(280, 10, 100, 24);
    m_images = new ImageList(QSize(16, 16), m_window.get());
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    QVERIFY(m_images->add(QStringLiteral("bild"), picture));
    m_tree->setImageList(m_images);

    TreeNodes *nodes = m_tree->Nodes();
    QVERIFY(nodes->add(QStringLiteral("R1"), QStringLiteral("Wurzel"), QStringLiteral("bild")));
    QVERIFY(nodes->add(QStringLiteral("R1"), tvwChild, QStringLiteral("G1"), QStringLiteral("Gruppe eins"),
        QStringLiteral("bild")));
    QVERIFY(nodes->add(QStringLiteral("G1"), tvwChild, QStringLiteral("S1"), QStringLiteral("Eintrag a"),
        QStringLiteral("bild")));
    QVERIFY(nodes->add(QStringLiteral("G1"), tvwChild, QStringLiteral("S2"), QStringLiteral("Eintrag b"),
        QStringLiteral("bild")));
    QVERIFY(nodes->add(QStringLiteral("R1"), tvwChild, QStringLiteral("G2"), QStringLiteral("Gruppe zwei"),
        QStringLiteral("bild")));
    QVERIFY(nodes->add(QStringLiteral("G2"), tvwChild, QStringLiteral("S3"), QStringLiteral("Eintrag c"),
        QStringLiteral("bild")));
    QVERIFY(nodes->add(QStringLiteral("R2"), QStringLiteral("Über"), QStringLiteral("bild")));

    connect(m_tree, &TreeView::NodeClick, this,
        [this](TreeNode *n) { m_log << QStringLiteral("NodeClick:") + n->key(); });
    connect(m_tree, &TreeView::Expand, this,
        [this](TreeNode *n) { m_log << QStringLiteral("Expand:") + n->key(); });
    connect(m_tree, &TreeView::Collapse, this,
        [this](TreeNode *n) { m_log << QStringLiteral("Collapse:") + n->key(); });
    connect(m_tree, &TreeView::DblClick, this, [this] { m_log << QStringLiteral("DblClick"); });

    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_tree->setFocus();
    QTRY_VERIFY(m_tree->hasFocus());
}

void TstTreeView::cleanup()
{
    m_window.reset();
    m_tree = nullptr;
    m_other = nullptr;
    m_images = nullptr;
}

void TstTreeView::expandAll()
{
    for (const char *key : { "R1", "G1", "G2" })
        node(QString::fromLatin1(key))->setExpanded(true);
    m_log.clear();
}

QPoint TstTreeView::pointFor(Where where, const TreeNode *target) const
{
    const QRect label = m_tree->labelRect(target);
    switch (where) {
    case OnLabel:
    case RightButtonOnLabel:
        return label.center();
    case OnPicture:
        return m_tree->pictureRect(target).center();
    case OnBox:
        return m_tree->buttonRect(target).center();
    case RightOfLabel:
        return { label.right() + 15, label.center().y() };
    case LeftOfPicture:
        return { m_tree->pictureRect(target).left() - 4, label.center().y() };
    case BelowLastNode:
        return { label.center().x(), m_tree->labelRect(node(QStringLiteral("R2"))).bottom() + 20 };
    case NoPointer:
        break;
    }
    return {};
}

void TstTreeView::openOrClose(Way way, TreeNode *target)
{
    switch (way) {
    case ClickBox:
        click(m_tree->buttonRect(target).center());
        break;
    case DoubleClickLabel:
        doubleClickAt(m_tree->labelRect(target).center());
        break;
    case PressPlus:
        QTest::keyClick(m_tree, Qt::Key_Plus);
        break;
    case PressMinus:
        QTest::keyClick(m_tree, Qt::Key_Minus);
        break;
    case PressRight:
        QTest::keyClick(m_tree, Qt::Key_Right);
        break;
    case PressLeft:
        QTest::keyClick(m_tree, Qt::Key_Left);
        break;
    case ByCode:
        target->setExpanded(!target->isExpanded());
        break;
    case RemoveChildren:
        // the node closes with its last child, not before
        while (target->children() > 0) {
            QVERIFY(m_log.isEmpty());
            QVERIFY(m_tree->Nodes()->remove(target->childNodes().back()->index()));
        }
        break;
    }
}

void TstTreeView::moveTo(const QPoint &viewportPos)
{
    QTest::mouseMove(m_window->windowHandle(), viewport()->mapTo(m_window.get(), viewportPos));
}

QLineEdit *TstTreeView::editor() const
{
    for (QLineEdit *edit : viewport()->findChildren<QLineEdit *>())
        if (edit->isVisible())
            return edit;
    return nullptr;
}

bool TstTreeView::viewFollows(const QString &key) const
{
    TreeNode *n = node(key);
    const QModelIndex index = m_tree->Nodes()->indexOf(n);
    if (m_tree->isExpanded(index) != n->isExpanded())
        return false;
    if (n->childNodes().empty())
        return true;
    // the first child has a row of its own exactly while the node is open
    const QRect child = m_tree->labelRect(n->childNodes().front());
    return child.isEmpty() != n->isExpanded();
}

// ---- NodeClick ----

void TstTreeView::nodeClickOnLabelAndPicture_data()
{
    QTest::addColumn<bool>("onPicture");
    QTest::addColumn<bool>("alreadySelected");
    QTest::newRow("label") << false << false;
    QTest::newRow("picture") << true << false;
    QTest::newRow("label of the selected node") << false << true;
    QTest::newRow("picture of the selected node") << true << true;
}

void TstTreeView::nodeClickOnLabelAndPicture()
{
    QFETCH(bool, onPicture);
    QFETCH(bool, alreadySelected);
    expandAll();
    TreeNode *g1 = node(QStringLiteral("G1"));
    if (alreadySelected)
        g1->setSelected(true);
    const QRect target = onPicture ? m_tree->pictureRect(g1) : m_tree->labelRect(g1);
    QVERIFY(!target.isEmpty());
    click(target.center());
    QCOMPARE(m_log, QStringList { "NodeClick:G1" });
    QCOMPARE(m_tree->selectedItem(), g1);
    QVERIFY(g1->isSelected());
    QCOMPARE(TreeNodes::nodeOf(m_tree->currentIndex()), g1);
    // the label's right and left edges still belong to the node
    m_log.clear();
    const QRect label = m_tree->labelRect(g1);
    click(QPoint(label.right(), label.center().y()));
    click(QPoint(label.left(), label.center().y()));
    QCOMPARE(m_log, (QStringList { "NodeClick:G1", "NodeClick:G1" }));
}

void TstTreeView::noNodeClick_data()
{
    QTest::addColumn<Where>("where");
    QTest::addColumn<QString>("at"); // the node pointed at
    QTest::addColumn<bool>("s2Selected"); // S2 is selected by code first
    QTest::addColumn<QString>("selectedAfter"); // empty: none
    QTest::addColumn<QStringList>("expanding"); // Expand and Collapse raised
    QTest::newRow("plus/minus box") << OnBox << "G2" << false << "" << QStringList { "Collapse:G2" };
    // the selection moves up to the node the user can still see
    QTest::newRow("box of the selected node's parent")
        << OnBox << "G1" << true << "G1" << QStringList { "Collapse:G1" };
    QTest::newRow("right of the label") << RightOfLabel << "S2" << false << "" << QStringList();
    QTest::newRow("left of the picture") << LeftOfPicture << "S2" << false << "" << QStringList();
    QTest::newRow("below the last node") << BelowLastNode << "S2" << false << "" << QStringList();
    QTest::newRow("selection by code") << NoPointer << "S2" << true << "S2" << QStringList();
    QTest::newRow("right button on the label") << RightButtonOnLabel << "S2" << false << "" << QStringList();
}

void TstTreeView::noNodeClick()
{
    QFETCH(Where, where);
    QFETCH(QString, at);
    QFETCH(bool, s2Selected);
    QFETCH(QString, selectedAfter);
    QFETCH(QStringList, expanding);
    expandAll();
    const QPoint pos = pointFor(where, node(at));
    if (s2Selected)
        node(QStringLiteral("S2"))->setSelected(true);
    switch (where) {
    case NoPointer:
        break;
    case RightButtonOnLabel:
        QTest::mouseClick(viewport(), Qt::RightButton, {}, pos);
        break;
    default:
        click(pos);
        break;
    }
    QVERIFY2(events(QStringLiteral("NodeClick")).isEmpty(), qPrintable(m_log.join(u' ')));
    QCOMPARE(m_tree->selectedItem(), selectedAfter.isEmpty() ? nullptr : node(selectedAfter));
    QCOMPARE(TreeNodes::nodeOf(m_tree->currentIndex()), m_tree->selectedItem());
    QCOMPARE(m_log, expanding); // the box does its own work
}

void TstTreeView::keyboardMoveRaisesOneNodeClick_data()
{
    QTest::addColumn<QString>("start"); // selected by code first; empty for no selection
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("target"); // empty: the selection does not move

    QTest::newRow("Down") << "G1" << int(Qt::Key_Down) << "S1";
    QTest::newRow("Down past a branch") << "S2" << int(Qt::Key_Down) << "G2";
    QTest::newRow("Up") << "G2" << int(Qt::Key_Up) << "S2";
    QTest::newRow("Home") << "S3" << int(Qt::Key_Home) << "R1";
    QTest::newRow("End") << "R1" << int(Qt::Key_End) << "R2";
    QTest::newRow("Left on a leaf goes to the parent") << "S1" << int(Qt::Key_Left) << "G1";
    QTest::newRow("Left on a closed node goes to the parent") << "S3" << int(Qt::Key_Left) << "G2";
    QTest::newRow("Right on an open node goes to its first child") << "G1" << int(Qt::Key_Right) << "S1";
    QTest::newRow("Down with nothing selected") << "" << int(Qt::Key_Down) << "R1";
    QTest::newRow("type-ahead") << "G1" << int(Qt::Key_E) << "S1";
    QTest::newRow("Up at the top") << "R1" << int(Qt::Key_Up) << "";
    QTest::newRow("Down at the bottom") << "R2" << int(Qt::Key_Down) << "";
    QTest::newRow("Left on a top-level leaf") << "R2" << int(Qt::Key_Left) << "";
    QTest::newRow("Right on a leaf") << "S1" << int(Qt::Key_Right) << "";
}

void TstTreeView::keyboardMoveRaisesOneNodeClick()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, target);
    expandAll();
    if (!start.isEmpty())
        node(start)->setSelected(true);
    m_log.clear();
    QTest::keyClick(m_tree, Qt::Key(key));
    if (target.isEmpty()) {
        QCOMPARE(m_log, QStringList());
        QCOMPARE(m_tree->selectedItem(), node(start));
    } else {
        QCOMPARE(m_log, QStringList { "NodeClick:" + target });
        QCOMPARE(m_tree->selectedItem(), node(target));
        QCOMPARE(TreeNodes::nodeOf(m_tree->currentIndex()), node(target));
    }
}

// ---- Expand and Collapse ----

void TstTreeView::expandAndCollapseWhateverTheCause_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("startOpen");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("box opens") << ClickBox << false << QStringList { "Expand:G1" };
    QTest::newRow("box closes") << ClickBox << true << QStringList { "Collapse:G1" };
    QTest::newRow("plus key") << PressPlus << false << QStringList { "Expand:G1" };
    QTest::newRow("plus key on an open node") << PressPlus << true << QStringList();
    QTest::newRow("minus key") << PressMinus << true << QStringList { "Collapse:G1" };
    QTest::newRow("minus key on a closed node") << PressMinus << false << QStringList();
    QTest::newRow("Right key") << PressRight << false << QStringList { "Expand:G1" };
    QTest::newRow("Left key") << PressLeft << true << QStringList { "Collapse:G1" };
    QTest::newRow("setExpanded(true)") << ByCode << false << QStringList { "Expand:G1" };
    QTest::newRow("setExpanded(false)") << ByCode << true << QStringList { "Collapse:G1" };
    QTest::newRow("removing the last child") << RemoveChildren << true << QStringList { "Collapse:G1" };
}

void TstTreeView::expandAndCollapseWhateverTheCause()
{
    QFETCH(Way, way);
    QFETCH(bool, startOpen);
    QFETCH(QStringList, expected);
    TreeNode *g1 = node(QStringLiteral("G1"));
    node(QStringLiteral("R1"))->setExpanded(true);
    g1->setExpanded(startOpen);
    g1->setSelected(true);
    m_log.clear();

    openOrClose(way, g1);
    QCOMPARE(m_log, expected);
    QCOMPARE(g1->isExpanded(), expected.isEmpty() ? startOpen : !startOpen);
    QVERIFY(viewFollows(QStringLiteral("G1")));
    if (way == RemoveChildren)
        QVERIFY(m_tree->buttonRect(g1).isEmpty()); // nothing left to open
}

// ---- DblClick ----

void TstTreeView::doubleClickRaisesDblClickAfterNodeClick_data()
{
    QTest::addColumn<Where>("where");
    QTest::addColumn<QString>("at"); // the node pointed at
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("label") << OnLabel << "S1" << QStringList { "NodeClick:S1", "DblClick" };
    QTest::newRow("picture") << OnPicture << "S1" << QStringList { "NodeClick:S1", "DblClick" };
    QTest::newRow("right of the label") << RightOfLabel << "S1" << QStringList { "DblClick" };
    QTest::newRow("below the last node") << BelowLastNode << "S1" << QStringList { "DblClick" };
    // each click on a box is a click on it, the second half of a double-click too; no NodeClick
    QTest::newRow("plus/minus box") << OnBox << "G1"
                                    << QStringList { "Collapse:G1", "Expand:G1", "DblClick" };
}

void TstTreeView::doubleClickRaisesDblClickAfterNodeClick()
{
    QFETCH(Where, where);
    QFETCH(QString, at);
    QFETCH(QStringList, expected);
    expandAll();
    doubleClickAt(pointFor(where, node(at)));
    QCOMPARE(m_log, expected);
}

void TstTreeView::doubleClickOnCollapsedNodeLeavesItOpen_data()
{
    QTest::addColumn<bool>("singleSel");
    QTest::addColumn<bool>("alreadySelected");
    QTest::newRow("SingleSel True") << true << false;
    QTest::newRow("SingleSel False") << false << false;
    QTest::newRow("SingleSel True, node selected before") << true << true;
    QTest::newRow("SingleSel False, node selected before") << false << true;
}

void TstTreeView::doubleClickOnCollapsedNodeLeavesItOpen()
{
    QFETCH(bool, singleSel);
    QFETCH(bool, alreadySelected);
    m_tree->setSingleSel(singleSel);
    TreeNode *g1 = node(QStringLiteral("G1"));
    node(QStringLiteral("R1"))->setExpanded(true);
    if (alreadySelected)
        g1->setSelected(true);
    m_log.clear();
    doubleClickAt(m_tree->labelRect(g1).center());
    QVERIFY(g1->isExpanded());
    QVERIFY(viewFollows(QStringLiteral("G1")));
    QCOMPARE(events(QStringLiteral("Expand")), QStringList { "Expand:G1" });
    QCOMPARE(events(QStringLiteral("Collapse")), QStringList());
    QCOMPARE(m_log.last(), QStringLiteral("DblClick"));
    QCOMPARE(events(QStringLiteral("NodeClick")), QStringList { "NodeClick:G1" });
}

void TstTreeView::doubleClickOnOpenNodeClosesIt()
{
    expandAll();
    TreeNode *g1 = node(QStringLiteral("G1"));
    doubleClickAt(m_tree->labelRect(g1).center());
    QVERIFY(!g1->isExpanded());
    QVERIFY(viewFollows(QStringLiteral("G1")));
    QCOMPARE(m_log, (QStringList { "NodeClick:G1", "Collapse:G1", "DblClick" }));
}

void TstTreeView::doubleClickStaysWithItsNodeWhenSingleSelMovesTheRows()
{
    // G1 open above G2; the first click on G2 closes G1, so G2's row moves up under the pointer
    // and G3 comes to lie where the double-click happens
    TreeNodes *nodes = m_tree->Nodes();
    QVERIFY(nodes->add(QStringLiteral("G2"), tvwNext, QStringLiteral("G3"), QStringLiteral("Gruppe drei")));
    QVERIFY(nodes->add(QStringLiteral("G3"), tvwChild, QStringLiteral("S4"), QStringLiteral("Eintrag d")));
    m_tree->setSingleSel(true);
    node(QStringLiteral("R1"))->setExpanded(true);
    node(QStringLiteral("G1"))->setExpanded(true);
    node(QStringLiteral("G1"))->setSelected(true);
    m_log.clear();
    doubleClickAt(m_tree->labelRect(node(QStringLiteral("G2"))).center());
    QVERIFY(node(QStringLiteral("G2"))->isExpanded());
    QVERIFY(!node(QStringLiteral("G1"))->isExpanded());
    QVERIFY(!node(QStringLiteral("G3"))->isExpanded());
    QCOMPARE(m_tree->selectedItem(), node(QStringLiteral("G2")));
    QCOMPARE(events(QStringLiteral("NodeClick")), QStringList { "NodeClick:G2" });
    QCOMPARE(events(QStringLiteral("Expand")), QStringList { "Expand:G2" });
    QCOMPARE(events(QStringLiteral("Collapse")), QStringList { "Collapse:G1" });
    QCOMPARE(m_log.last(), QStringLiteral("DblClick"));
}

void TstTreeView::withoutPlusMinusANodeStillOpens_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<Way>("opening");
    QTest::addColumn<Way>("closing");
    const struct {
        const char *name;
        Way opening;
        Way closing;
    } ways[] = { { "double-click", DoubleClickLabel, DoubleClickLabel },
        { "Right and Left", PressRight, PressLeft }, { "plus and minus", PressPlus, PressMinus } };
    for (const int style : { 0, 1, 4, 5 }) {
        for (const auto &way : ways)
            QTest::addRow("Style %d, %s", style, way.name) << style << way.opening << way.closing;
    }
}

void TstTreeView::withoutPlusMinusANodeStillOpens()
{
    QFETCH(int, style);
    QFETCH(Way, opening);
    QFETCH(Way, closing);
    m_tree->setTreeStyle(style);
    QVERIFY(!m_tree->showsPlusMinus());
    TreeNode *g1 = node(QStringLiteral("G1"));
    node(QStringLiteral("R1"))->setExpanded(true);
    QVERIFY(m_tree->buttonRect(g1).isEmpty());
    if (opening != DoubleClickLabel)
        g1->setSelected(true); // the keys act on the selected node
    openOrClose(opening, g1);
    QVERIFY(g1->isExpanded());
    QVERIFY(viewFollows(QStringLiteral("G1")));
    openOrClose(closing, g1);
    QVERIFY(!g1->isExpanded());
    QVERIFY(viewFollows(QStringLiteral("G1")));
}

// ---- SingleSel and selection by code ----

void TstTreeView::singleSelOpensTheSelectedAndClosesTheBranchBefore()
{
    m_tree->setSingleSel(true);
    TreeNode *g1 = node(QStringLiteral("G1"));
    TreeNode *g2 = node(QStringLiteral("G2"));
    TreeNode *r1 = node(QStringLiteral("R1"));
    r1->setExpanded(true);
    m_log.clear();

    clickLabel(QStringLiteral("G1"));
    QVERIFY(g1->isExpanded());
    QCOMPARE(events(QStringLiteral("Expand")), QStringList { "Expand:G1" });

    // a node inside the open branch keeps it open
    m_log.clear();
    clickLabel(QStringLiteral("S1"));
    QVERIFY(g1->isExpanded());
    QCOMPARE(m_log, QStringList { "NodeClick:S1" });

    // another branch: the one before closes, the new one opens, their common parent stays
    m_log.clear();
    clickLabel(QStringLiteral("G2"));
    QVERIFY(!g1->isExpanded());
    QVERIFY(g2->isExpanded());
    QVERIFY(r1->isExpanded());
    QCOMPARE(events(QStringLiteral("Collapse")), QStringList { "Collapse:G1" });
    QCOMPARE(events(QStringLiteral("Expand")), QStringList { "Expand:G2" });
    QVERIFY(viewFollows(QStringLiteral("G1")));
    QVERIFY(viewFollows(QStringLiteral("G2")));

    // the keyboard selects as the mouse does
    m_log.clear();
    QTest::keyClick(m_tree, Qt::Key_Up); // G1 again
    QCOMPARE(m_tree->selectedItem(), g1);
    QVERIFY(g1->isExpanded());
    QVERIFY(!g2->isExpanded());
    QCOMPARE(events(QStringLiteral("NodeClick")), QStringList { "NodeClick:G1" });

    // without SingleSel a selection opens and closes nothing
    m_tree->setSingleSel(false);
    m_log.clear();
    clickLabel(QStringLiteral("G2"));
    QCOMPARE(m_log, QStringList { "NodeClick:G2" });
    QVERIFY(g1->isExpanded());
    QVERIFY(!g2->isExpanded());
}

void TstTreeView::codeSelectionShowsAHiddenNode()
{
    // enough entries under R2 that its last one lies far below the visible rows
    TreeNodes *nodes = m_tree->Nodes();
    for (int i = 1; i <= 40; ++i)
        QVERIFY(nodes->add(
            QStringLiteral("R2"), tvwChild, QStringLiteral("L%1").arg(i), QStringLiteral("Blatt %1").arg(i)));
    m_log.clear();

    TreeNode *s3 = node(QStringLiteral("S3"));
    s3->setSelected(true);
    QCOMPARE(m_log, (QStringList { "Expand:R1", "Expand:G2" })); // from the top down, no NodeClick
    QCOMPARE(m_tree->selectedItem(), s3);
    QVERIFY(viewport()->rect().contains(m_tree->labelRect(s3)));

    m_log.clear();
    TreeNode *last = node(QStringLiteral("L40"));
    last->setSelected(true);
    QCOMPARE(m_log, QStringList { "Expand:R2" });
    QCOMPARE(TreeNodes::nodeOf(m_tree->currentIndex()), last);
    const QRect label = m_tree->labelRect(last);
    QVERIFY(!label.isEmpty());
    QVERIFY2(viewport()->rect().contains(label), "the node selected by code is scrolled into view");
    // and it is the node under its label for the mouse
    m_log.clear();
    click(label.center());
    QCOMPARE(m_log, QStringList { "NodeClick:L40" });
}

void TstTreeView::removingTheSelectedNodeLeavesNoSelection_data()
{
    QTest::addColumn<QString>("removed"); // empty: Clear
    QTest::addColumn<QString>("selectedAfter"); // empty: none
    QTest::newRow("the selected node") << "S1"
                                       << "";
    QTest::newRow("its parent") << "G1"
                                << "";
    QTest::newRow("another node") << "S2"
                                  << "S1";
    QTest::newRow("Clear") << ""
                           << "";
}

void TstTreeView::removingTheSelectedNodeLeavesNoSelection()
{
    QFETCH(QString, removed);
    QFETCH(QString, selectedAfter);
    expandAll();
    clickLabel(QStringLiteral("S1"));
    m_log.clear();
    TreeNodes *nodes = m_tree->Nodes();
    if (removed.isEmpty())
        nodes->clear();
    else
        QVERIFY(nodes->remove(node(removed)->index()));
    // the tree does not move the selection to a neighbour on its own, and raises no NodeClick
    QCOMPARE(events(QStringLiteral("NodeClick")), QStringList());
    QCOMPARE(m_tree->selectedItem(), selectedAfter.isEmpty() ? nullptr : node(selectedAfter));
    QCOMPARE(TreeNodes::nodeOf(m_tree->currentIndex()), m_tree->selectedItem());
    // the keyboard starts again from the top when nothing is selected
    if (selectedAfter.isEmpty() && nodes->count() > 0) {
        QTest::keyClick(m_tree, Qt::Key_Down);
        QCOMPARE(m_log.last(), QStringLiteral("NodeClick:R1"));
    }
}

void TstTreeView::longLabelScrollsIntoViewAndStaysClickable_data()
{
    QTest::addColumn<Widening>("widenLater"); // what makes the row wider after the node is shown
    QTest::newRow("Style 7") << NotWidened;
    QTest::newRow("Style 0, then Style 7 with root lines") << StyleWithRootLines;
    QTest::newRow("a longer text") << LongerText;
}

void TstTreeView::longLabelScrollsIntoViewAndStaysClickable()
{
    QFETCH(Widening, widenLater);
    if (widenLater == StyleWithRootLines)
        m_tree->setTreeStyle(0);
    m_tree->setGeometry(0, 0, 120, 260);
    TreeNodes *nodes = m_tree->Nodes();
    QVERIFY(nodes->add(QStringLiteral("S3"), tvwChild, QStringLiteral("LANG"),
        QStringLiteral("Ein sehr langer Eintrag, der nicht in die Breite passt")));
    TreeNode *longNode = node(QStringLiteral("LANG"));
    longNode->setSelected(true);
    QTRY_VERIFY(m_tree->horizontalScrollBar()->maximum() > 0);
    switch (widenLater) {
    case NotWidened:
        break;
    case StyleWithRootLines:
        m_tree->setTreeStyle(7);
        m_tree->setLineStyle(TreeView::tvwRootLines);
        break;
    case LongerText:
        longNode->setText(longNode->text() + QStringLiteral(" und noch viel länger als zuvor"));
        break;
    }
    QScrollBar *bar = m_tree->horizontalScrollBar();
    const auto endInView = [&] {
        bar->setValue(bar->maximum());
        return m_tree->labelRect(longNode).right() < viewport()->width();
    };
    QTRY_VERIFY2(endInView(), "the end of the label can be scrolled into view");
    const QRect label = m_tree->labelRect(longNode);
    m_log.clear();
    click(QPoint(label.right() - 3, label.center().y()));
    QCOMPARE(m_log, QStringList { "NodeClick:LANG" });
}

// ---- LineStyle and Style ----

void TstTreeView::rootLinesGiveTopLevelNodesAButton_data()
{
    QTest::addColumn<int>("lineStyle");
    QTest::addColumn<bool>("rootButton");
    QTest::newRow("tvwTreeLines") << int(TreeView::tvwTreeLines) << false;
    QTest::newRow("tvwRootLines") << int(TreeView::tvwRootLines) << true;
}

void TstTreeView::rootLinesGiveTopLevelNodesAButton()
{
    QFETCH(int, lineStyle);
    QFETCH(bool, rootButton);
    m_tree->setLineStyle(lineStyle);
    TreeNode *r1 = node(QStringLiteral("R1"));
    TreeNode *r2 = node(QStringLiteral("R2"));
    QCOMPARE(!m_tree->buttonRect(r1).isEmpty(), rootButton);
    QVERIFY(m_tree->buttonRect(r2).isEmpty()); // a leaf has none either way
    r1->setExpanded(true);
    QVERIFY(!m_tree->buttonRect(node(QStringLiteral("G1"))).isEmpty()); // lower levels always have them
    if (rootButton) {
        const QRect box = m_tree->buttonRect(r1);
        QVERIFY(box.right() < m_tree->pictureRect(r1).left());
        QVERIFY(box.left() >= 0);
        m_log.clear();
        click(box.center());
        QVERIFY(!r1->isExpanded());
        QCOMPARE(m_log, QStringList { "Collapse:R1" });
    }
}

void TstTreeView::styleShowsPicturesAndButtons_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<bool>("buttons");
    QTest::newRow("0 text") << 0 << false << false;
    QTest::newRow("1 picture, text") << 1 << true << false;
    QTest::newRow("2 plus/minus, text") << 2 << false << true;
    QTest::newRow("3 plus/minus, picture, text") << 3 << true << true;
    QTest::newRow("4 lines, text") << 4 << false << false;
    QTest::newRow("5 lines, picture, text") << 5 << true << false;
    QTest::newRow("6 lines, plus/minus, text") << 6 << false << true;
    QTest::newRow("7 lines, plus/minus, picture, text") << 7 << true << true;
}

void TstTreeView::styleShowsPicturesAndButtons()
{
    QFETCH(int, style);
    QFETCH(bool, pictures);
    QFETCH(bool, buttons);
    m_tree->setTreeStyle(style == 7 ? 0 : 7); // come from another style, so the change itself is tested
    m_tree->setTreeStyle(style);
    QCOMPARE(m_tree->treeStyle(), style);
    expandAll();
    for (const char *key : { "R1", "G1", "S1", "R2" }) {
        TreeNode *n = node(QString::fromLatin1(key));
        const QRect label = m_tree->labelRect(n);
        const QRect picture = m_tree->pictureRect(n);
        QVERIFY(!label.isEmpty());
        QCOMPARE(!picture.isEmpty(), pictures);
        if (pictures) {
            QCOMPARE(picture.size(), QSize(16, 16));
            QVERIFY(picture.right() < label.left());
            QVERIFY(picture.top() >= label.top() - 1 && picture.bottom() <= label.bottom() + 1);
        }
        // only nodes below the top level have a box here (tvwTreeLines), and only when they have children
        const bool box = buttons && n->parent() && n->children() > 0;
        const QRect button = m_tree->buttonRect(n);
        QCOMPARE(!button.isEmpty(), box);
        if (box) {
            QCOMPARE(button.size(), QSize(9, 9));
            QVERIFY(button.right() < (pictures ? picture.left() : label.left()));
            // an odd box in an even row: half a pixel off the middle is as close as it gets
            QVERIFY(qAbs(button.center().y() - label.center().y()) <= 1);
        }
    }
    // each level is indented from its parent's, whatever is shown
    QVERIFY(m_tree->labelRect(node(QStringLiteral("G1"))).left()
        > m_tree->labelRect(node(QStringLiteral("R1"))).left());
    QVERIFY(m_tree->labelRect(node(QStringLiteral("S1"))).left()
        > m_tree->labelRect(node(QStringLiteral("G1"))).left());
    // the label is clickable in every style
    clickLabel(QStringLiteral("S1"));
    QCOMPARE(m_log, QStringList { "NodeClick:S1" });
}

// ---- LabelEdit ----

void TstTreeView::automaticLabelEdit_data()
{
    QTest::addColumn<bool>("byF2");
    QTest::addColumn<int>("endKey");
    QTest::addColumn<QString>("expected");
    QTest::newRow("click, Return keeps") << false << int(Qt::Key_Return) << "Neuer Name";
    QTest::newRow("click, Escape restores") << false << int(Qt::Key_Escape) << "Eintrag a";
    QTest::newRow("F2, Return keeps") << true << int(Qt::Key_Return) << "Neuer Name";
    QTest::newRow("F2, Escape restores") << true << int(Qt::Key_Escape) << "Eintrag a";
    QTest::newRow("F2, a click on another node keeps") << true << 0 << "Neuer Name";
}

void TstTreeView::automaticLabelEdit()
{
    QFETCH(bool, byF2);
    QFETCH(int, endKey);
    QFETCH(QString, expected);
    QCOMPARE(m_tree->labelEdit(), int(TreeView::tvwAutomatic));
    expandAll();
    TreeNode *s1 = node(QStringLiteral("S1"));
    clickLabel(QStringLiteral("S1"));
    QCOMPARE(m_tree->selectedItem(), s1);
    if (byF2) {
        QTest::keyClick(m_tree, Qt::Key_F2);
    } else {
        waitPastDoubleClickInterval(); // a second click, not the second half of a double-click
        clickLabel(QStringLiteral("S1"));
    }
    QVERIFY(
        QTest::qWaitFor([this] { return editor() != nullptr; })); // the editor waits a double-click interval
    QLineEdit *edit = editor();
    QCOMPARE(edit->text(), QStringLiteral("Eintrag a"));
    QVERIFY(edit->geometry().intersects(m_tree->labelRect(s1)));
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("Neuer Name")); // the old label is selected, so typing replaces it
    if (endKey)
        QTest::keyClick(edit, Qt::Key(endKey));
    else
        clickLabel(QStringLiteral("S2"));
    QTRY_VERIFY(!editor());
    QCOMPARE(s1->text(), expected);
    QCOMPARE(m_tree->selectedItem(), node(endKey ? QStringLiteral("S1") : QStringLiteral("S2")));
    QTRY_VERIFY(m_tree->hasFocus());
    QCOMPARE(m_log.count(), byF2 && endKey ? 1 : 2); // one NodeClick per click, nothing else
}

void TstTreeView::noEditorOpens_data()
{
    QTest::addColumn<int>("labelEdit");
    QTest::addColumn<Gesture>("gesture");
    QTest::newRow("manual: click on the selected label") << int(TreeView::tvwManual) << SecondClick;
    QTest::newRow("manual: F2") << int(TreeView::tvwManual) << PressF2;
    QTest::newRow("automatic: one click on a label") << int(TreeView::tvwAutomatic) << FirstClickOnly;
    QTest::newRow("automatic: double-click on the selected label")
        << int(TreeView::tvwAutomatic) << DoubleClick;
    QTest::newRow("automatic: second click on the picture")
        << int(TreeView::tvwAutomatic) << SecondClickOnPicture;
}

void TstTreeView::noEditorOpens()
{
    QFETCH(int, labelEdit);
    QFETCH(Gesture, gesture);
    m_tree->setLabelEdit(labelEdit);
    expandAll();
    TreeNode *s1 = node(QStringLiteral("S1"));
    clickLabel(QStringLiteral("S1"));
    if (gesture != FirstClickOnly)
        waitPastDoubleClickInterval();
    switch (gesture) {
    case FirstClickOnly:
        break;
    case SecondClick:
        clickLabel(QStringLiteral("S1"));
        break;
    case PressF2:
        QTest::keyClick(m_tree, Qt::Key_F2);
        break;
    case DoubleClick:
        doubleClickAt(m_tree->labelRect(s1).center());
        break;
    case SecondClickOnPicture:
        click(m_tree->pictureRect(s1).center());
        break;
    }
    waitPastDoubleClickInterval(); // the editor would be open by now
    QCOMPARE(editor(), nullptr);
    QCOMPARE(s1->text(), QStringLiteral("Eintrag a"));
}

// ---- HotTracking ----

void TstTreeView::hotTrackingFollowsThePointer()
{
    expandAll();
    const QRect g1 = m_tree->labelRect(node(QStringLiteral("G1")));
    const QRect s1 = m_tree->labelRect(node(QStringLiteral("S1")));

    // off: nothing is hot
    QVERIFY(!m_tree->hotTracking());
    moveTo(g1.center());
    QCOMPARE(m_tree->hotNode(), nullptr);

    m_tree->setHotTracking(true);
    moveTo(g1.center() + QPoint(1, 0));
    QCOMPARE(m_tree->hotNode(), node(QStringLiteral("G1")));
    moveTo(s1.center());
    QCOMPARE(m_tree->hotNode(), node(QStringLiteral("S1")));
    moveTo(QPoint(s1.right() + 20, s1.center().y())); // the empty part of the row
    QCOMPARE(m_tree->hotNode(), nullptr);
    moveTo(s1.center());
    QCOMPARE(m_tree->hotNode(), node(QStringLiteral("S1")));
    // leaving the tree takes the highlight with it
    QTest::mouseMove(m_window->windowHandle(), m_other->geometry().center());
    QTRY_COMPARE(m_tree->hotNode(), nullptr);

    // so does leaving the rows for the tree's own scroll bar
    TreeNodes *nodes = m_tree->Nodes();
    for (int i = 1; i <= 30; ++i)
        QVERIFY(nodes->add(
            QStringLiteral("R2"), tvwChild, QStringLiteral("L%1").arg(i), QStringLiteral("Blatt %1").arg(i)));
    node(QStringLiteral("R2"))->setExpanded(true);
    QTRY_VERIFY(m_tree->verticalScrollBar()->isVisible());
    moveTo(s1.center());
    QCOMPARE(m_tree->hotNode(), node(QStringLiteral("S1")));
    QScrollBar *bar = m_tree->verticalScrollBar();
    QTest::mouseMove(m_window->windowHandle(), bar->mapTo(m_window.get(), bar->rect().center()));
    QTRY_COMPARE(m_tree->hotNode(), nullptr);

    moveTo(s1.center());
    QCOMPARE(m_tree->hotNode(), node(QStringLiteral("S1")));
    m_tree->setHotTracking(false);
    QCOMPARE(m_tree->hotNode(), nullptr);
}

// ---- HideSelection ----

void TstTreeView::hideSelection_data()
{
    QTest::addColumn<bool>("hideSelection");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<Shown>("shown");
    QTest::newRow("True, focused") << true << true << Highlighted;
    QTest::newRow("True, unfocused") << true << false << NotShown;
    QTest::newRow("False, focused") << false << true << Highlighted;
    QTest::newRow("False, unfocused") << false << false << Grey; // shown without the focus
}

void TstTreeView::hideSelection()
{
    QFETCH(bool, hideSelection);
    QFETCH(bool, focused);
    QFETCH(Shown, shown);
    m_tree->setHideSelection(hideSelection);
    expandAll();
    clickLabel(QStringLiteral("S1"));
    if (!focused) {
        m_other->setFocus();
        QTRY_VERIFY(!m_tree->hasFocus());
    }
    const QRect label = m_tree->labelRect(node(QStringLiteral("S1")));
    // a pixel inside the label's highlight that no letter and no focus rectangle covers
    const QPoint probe(label.left() + 1, label.top() + 1);
    const QImage image = viewport()->grab().toImage();
    const QColor colour = image.pixelColor(probe * image.devicePixelRatio());
    const QColor base = m_tree->palette().color(QPalette::Base);
    const QColor highlight = m_tree->palette().color(QPalette::Active, QPalette::Highlight);
    switch (shown) {
    case Highlighted:
        QCOMPARE(colour, highlight);
        break;
    case NotShown:
        QCOMPARE(colour, base);
        break;
    case Grey:
        QVERIFY2(colour != base && colour != highlight, qPrintable(colour.name()));
        break;
    }
}

// ---- the settings as Qt properties ----

void TstTreeView::settingsAreQtProperties_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("value"); // differs from the tree's starting value
    QTest::newRow("Style") << QByteArray("Style") << QVariant(3);
    QTest::newRow("LineStyle") << QByteArray("LineStyle") << QVariant(1);
    QTest::newRow("LabelEdit") << QByteArray("LabelEdit") << QVariant(1);
    QTest::newRow("SingleSel") << QByteArray("SingleSel") << QVariant(true);
    QTest::newRow("HideSelection") << QByteArray("HideSelection") << QVariant(false);
    QTest::newRow("HotTracking") << QByteArray("HotTracking") << QVariant(true);
}

void TstTreeView::settingsAreQtProperties()
{
    QFETCH(QByteArray, name);
    QFETCH(QVariant, value);
    const QMetaObject *meta = m_tree->metaObject();
    const int i = meta->indexOfProperty(name.constData());
    QVERIFY(i >= 0);
    const QMetaProperty property = meta->property(i);
    QVERIFY(property.hasNotifySignal());
    QSignalSpy notified(m_tree, property.notifySignal());
    QVERIFY(m_tree->property(name.constData()) != value);

    QVERIFY(m_tree->setProperty(name.constData(), value));
    QCOMPARE(m_tree->property(name.constData()), value);
    QCOMPARE(notified.count(), 1);
    QCOMPARE(notified.at(0).at(0), value);
    // the same value again is no change
    QVERIFY(m_tree->setProperty(name.constData(), value));
    QCOMPARE(notified.count(), 1);
}

// ---- keyboard, scrolling and what screen readers get ----

void TstTreeView::returnActsAsDoubleClickOnTheSelectedNode_data()
{
    QTest::addColumn<QString>("selected"); // empty: no node selected
    QTest::addColumn<bool>("open"); // the selected node is opened first
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("Return on a closed node opens it")
        << "G1" << false << int(Qt::Key_Return) << QStringList { "Expand:G1", "DblClick" };
    QTest::newRow("Enter on an open node closes it")
        << "R1" << true << int(Qt::Key_Enter) << QStringList { "Collapse:R1", "DblClick" };
    QTest::newRow("Return on a leaf") << "S3" << false << int(Qt::Key_Return) << QStringList { "DblClick" };
    QTest::newRow("nothing selected") << "" << false << int(Qt::Key_Return) << QStringList {};
}

void TstTreeView::returnActsAsDoubleClickOnTheSelectedNode()
{
    QFETCH(QString, selected);
    QFETCH(bool, open);
    QFETCH(int, key);
    QFETCH(QStringList, expected);
    if (!selected.isEmpty()) {
        node(selected)->setSelected(true);
        if (open)
            node(selected)->setExpanded(true);
    }
    m_log.clear();
    QTest::keyClick(m_tree, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(m_log, expected);
    // the key raises no NodeClick and leaves the selection where it was
    QCOMPARE(m_tree->selectedItem(), selected.isEmpty() ? nullptr : node(selected));
}

void TstTreeView::asteriskOpensEveryLevelBelow_data()
{
    QTest::addColumn<QString>("selected"); // empty: no node selected
    QTest::addColumn<QStringList>("openBefore");
    QTest::addColumn<QStringList>("opened"); // the Expand events, in any order
    QTest::newRow("on a closed root") << "R1" << QStringList {} << QStringList { "G1", "G2", "R1", "S1" };
    QTest::newRow("on a group: its siblings stay closed")
        << "G1" << QStringList {} << QStringList { "G1", "S1" };
    QTest::newRow("on an open root with one branch open")
        << "R1" << QStringList { "R1", "G2" } << QStringList { "G1", "S1" };
    QTest::newRow("on a leaf") << "S3" << QStringList {} << QStringList {};
    QTest::newRow("nothing selected") << "" << QStringList {} << QStringList {};
}

void TstTreeView::asteriskOpensEveryLevelBelow()
{
    QFETCH(QString, selected);
    QFETCH(QStringList, openBefore);
    QFETCH(QStringList, opened);
    // a fourth level, so that opening two levels is not enough
    QVERIFY(m_tree->Nodes()->add(QStringLiteral("S1"), tvwChild, QStringLiteral("T1"),
        QStringLiteral("Eintrag d"), QStringLiteral("bild")));
    for (const QString &key : openBefore)
        node(key)->setExpanded(true);
    if (!selected.isEmpty())
        node(selected)->setSelected(true);
    m_log.clear();
    QTest::keyClick(m_tree, Qt::Key_Asterisk);
    QStringList expanded = events(QStringLiteral("Expand"));
    expanded.sort();
    for (QString &event : expanded)
        event.remove(QStringLiteral("Expand:"));
    QCOMPARE(expanded, opened);
    QCOMPARE(m_log.size(), opened.size()); // nothing closes, no NodeClick
    // every node with children below the selected one is open, and its row shows it
    if (!selected.isEmpty()) {
        std::vector<TreeNode *> branch { node(selected) };
        for (size_t i = 0; i < branch.size(); ++i) {
            if (branch[i]->children() > 0)
                QVERIFY2(
                    branch[i]->isExpanded() && viewFollows(branch[i]->key()), qPrintable(branch[i]->key()));
            for (TreeNode *child : branch[i]->childNodes())
                branch.push_back(child);
        }
    }
    QCOMPARE(m_tree->selectedItem(), selected.isEmpty() ? nullptr : node(selected));
}

void TstTreeView::firstArrowSelectsTheFirstNode_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Down") << int(Qt::Key_Down);
    QTest::newRow("Up") << int(Qt::Key_Up);
    QTest::newRow("Right") << int(Qt::Key_Right);
    QTest::newRow("Left") << int(Qt::Key_Left);
}

void TstTreeView::firstArrowSelectsTheFirstNode()
{
    QFETCH(int, key);
    QVERIFY(!m_tree->selectedItem());
    QTest::keyClick(m_tree, Qt::Key(key));
    QCOMPARE(m_log, QStringList { "NodeClick:R1" });
    QCOMPARE(m_tree->selectedItem(), node(QStringLiteral("R1")));
    // from there the keys go on as usual: Right opens, Right again moves to the first child
    m_log.clear();
    QTest::keyClick(m_tree, Qt::Key_Right);
    QTest::keyClick(m_tree, Qt::Key_Right);
    QCOMPARE(m_log, (QStringList { "Expand:R1", "NodeClick:G1" }));
}

void TstTreeView::deepSelectionScrollsSideways_data()
{
    QTest::addColumn<bool>("byMouse"); // the deep node is clicked, not selected by code
    QTest::newRow("selected by code") << false;
    QTest::newRow("clicked after scrolling to it") << true;
}

void TstTreeView::deepSelectionScrollsSideways()
{
    QFETCH(bool, byMouse);
    // a chain fifteen levels deep under S3, each with a long name, as a directory tree can be
    TreeNodes *nodes = m_tree->Nodes();
    QString parent = QStringLiteral("S3");
    for (int level = 1; level <= 15; ++level) {
        const QString key = QStringLiteral("D%1").arg(level);
        QVERIFY(nodes->add(parent, tvwChild, key,
            QStringLiteral("Verzeichnis mit langem Namen %1").arg(level), QStringLiteral("bild")));
        parent = key;
    }
    TreeNode *deep = node(QStringLiteral("D15"));
    QScrollBar *bar = m_tree->horizontalScrollBar();
    int scrolledTo = -1;
    const auto shown = [&](const TreeNode *n) {
        const QRect picture = m_tree->pictureRect(n);
        const QRect label = m_tree->labelRect(n);
        return !label.isEmpty() && picture.left() >= 0 && label.left() < viewport()->width();
    };

    if (byMouse) {
        node(QStringLiteral("D14"))->setSelected(true);
        QVERIFY(shown(node(QStringLiteral("D14"))));
        node(QStringLiteral("D14"))->setExpanded(true);
        m_log.clear();
        // the user scrolls further and clicks the deep node: the scroll stays where the click was
        QTRY_VERIFY(bar->maximum() >= bar->value() + 19);
        bar->setValue(bar->value() + 19);
        m_tree->verticalScrollBar()->setValue(m_tree->verticalScrollBar()->maximum());
        const QRect label = m_tree->labelRect(deep);
        QVERIFY(!label.isEmpty());
        QVERIFY(viewport()->rect().contains(label.topLeft()));
        scrolledTo = bar->value();
        click(label.topLeft() + QPoint(3, 3));
        QCOMPARE(m_log, QStringList { "NodeClick:D15" });
    } else {
        deep->setSelected(true);
    }
    QCOMPARE(m_tree->selectedItem(), deep);
    QVERIFY2(bar->value() > 0, "scrolled sideways");
    QTRY_VERIFY2(shown(deep), "picture and the start of the label of the deep node are in view");
    const int atDeep = bar->value();
    if (byMouse)
        QCOMPARE(atDeep, scrolledTo);

    // a node near the left edge brings the view back to it
    node(QStringLiteral("G2"))->setSelected(true);
    QVERIFY(bar->value() < atDeep);
    QVERIFY(shown(node(QStringLiteral("G2"))));
    QCOMPARE(bar->value(), 0);
}

void TstTreeView::modelAnswersWhatTheTreeShows()
{
    m_images->setDescription(QStringLiteral("bild"), QStringLiteral("Rotes Bild"));
    TreeNodes *nodes = m_tree->Nodes();
    TreeNode *r1 = node(QStringLiteral("R1"));
    TreeNode *r2 = node(QStringLiteral("R2"));
    r1->setBold(true);
    r2->setImage(QStringLiteral("unbekannt"));
    const QModelIndex i1 = nodes->indexOf(r1);
    const QModelIndex i2 = nodes->indexOf(r2);

    QVERIFY(i1.data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!i2.data(Qt::FontRole).isValid()); // the tree's own font
    QCOMPARE(i1.data(Qt::DecorationRole).value<QPixmap>().size(), QSize(16, 16));
    QCOMPARE(i1.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Rotes Bild"));
    // a key the image list does not know shows no picture, so there is nothing to describe
    QVERIFY(!i2.data(Qt::DecorationRole).isValid());
    QVERIFY(!i2.data(Qt::AccessibleDescriptionRole).isValid());

    // a Style without pictures takes them away, and says so
    QSignalSpy changed(nodes, &QAbstractItemModel::dataChanged);
    m_tree->setTreeStyle(6);
    QVERIFY(!changed.isEmpty());
    QVERIFY(!i1.data(Qt::DecorationRole).isValid());
    QVERIFY(!i1.data(Qt::AccessibleDescriptionRole).isValid());
    QVERIFY(i1.data(Qt::FontRole).value<QFont>().bold());
    m_tree->setTreeStyle(1);
    QCOMPARE(i1.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Rotes Bild"));

    // a changed picture is announced for its node
    changed.clear();
    QVERIFY(m_images->add(QStringLiteral("blau"), QPixmap(16, 16)));
    m_images->setDescription(QStringLiteral("blau"), QStringLiteral("Blaues Bild"));
    r2->setImage(QStringLiteral("blau"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), i2);
    QCOMPARE(i2.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Blaues Bild"));
}

void TstTreeView::labelFollowsItsTextBoldAndFont_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("pointSize"); // 0: the tree's font as it is
    QTest::newRow("a longer text") << "Eintrag a mit einem langen Namen" << false << 0;
    QTest::newRow("bold") << "Eintrag a" << true << 0;
    QTest::newRow("bold, then back to the text another node has") << "Eintrag b" << true << 0;
    QTest::newRow("a bigger font") << "Eintrag a" << false << 20;
    QTest::newRow("a bigger font, bold") << "Eintrag a" << true << 20;
}

// The label's width is measured once per text, boldness and font: what changes must be measured
// anew, in the font the tree has now.
void TstTreeView::labelFollowsItsTextBoldAndFont()
{
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(int, pointSize);
    expandAll();
    TreeNode *s1 = node(QStringLiteral("S1"));
    const auto advance = [this](const QString &label, bool inBold) {
        QFont f = m_tree->font();
        f.setBold(inBold);
        return QFontMetrics(f).horizontalAdvance(label);
    };
    // the padding around the text, from the width as the tree measured it first
    const int padding = m_tree->labelRect(s1).width() - advance(s1->text(), false);
    if (pointSize) {
        QFont bigger = m_tree->font();
        bigger.setPointSize(pointSize);
        m_tree->setFont(bigger);
    }
    s1->setText(text);
    s1->setBold(bold);
    QTRY_COMPARE(m_tree->labelRect(s1).width(), advance(text, bold) + padding);
    // another node of the same text keeps its own boldness
    if (text == node(QStringLiteral("S2"))->text())
        QCOMPARE(m_tree->labelRect(node(QStringLiteral("S2"))).width(), advance(text, false) + padding);
}

QTEST_MAIN(TstTreeView)
#include "tst_treeview.moc"
