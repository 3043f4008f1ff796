// SPDX-License-Identifier: MIT
#include "accessibilityevents.h"
#include "imagelist.h"
#include "listview.h"
#include "tabstopwindow.h"
#include "treeview.h"
#include "useractions.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

#include <algorithm>

// What a screen reader is told when the focus comes to the tree or the list and moves or opens
// entries there, seen as the accessibility events the program raises.
// Tab order: a line edit, the tree, the list, a line edit. The tree:
//   Anfang            (picture "ordner", "Ordner")
//     Mitte
//       Ende
//     Zweig
//   Schluss
class TstViewAccessibility : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TabStopWindow> m_window;
    TreeView *m_tree = nullptr;
    ListView *m_list = nullptr;
    ImageList *m_images = nullptr;

    static QWidget *focused() { return TabStopWindow::focused(); }
    TreeNode *node(const char *key) const { return m_tree->Nodes()->item(QString::fromLatin1(key)); }
    QAccessibleInterface *treeInterface() const { return QAccessible::queryAccessibleInterface(m_tree); }
    QStringList shownEntries() const;

private Q_SLOTS:
    void init();
    void cleanup();

    void focusIntoTheTreeEndsOnItsCurrentEntry_data();
    void focusIntoTheTreeEndsOnItsCurrentEntry();
    void focusIntoTheTreeWithoutCurrentEntryNamesTheTree();
    void movingInTheTreeFocusesTheEntryWithItsLevel();
    void entriesAreTheNodesShownWithTheirLevel();
    void openingAndClosingIsAnnounced_data();
    void openingAndClosingIsAnnounced();
    void labelEditorIsAnEditFieldNamedByTheEntry();
    void labelEditorGrowsWithItsText();
    void focusIntoTheListEndsOnItsCurrentRow_data();
    void focusIntoTheListEndsOnItsCurrentRow();
};

void TstViewAccessibility::init()
{
    m_window = std::make_unique<TabStopWindow>();
    m_tree = new TreeView(m_window->panel);
    m_tree->setAccessibleName(QStringLiteral("Baum"));
    m_tree->setLineStyle(TreeView::tvwRootLines); // a box before every node that has children
    m_images = new ImageList(QSize(16, 16), m_tree);
    QPixmap picture(16, 16);
    picture.fill(Qt::yellow);
    m_images->add(QStringLiteral("ordner"), picture);
    m_images->setDescription(QStringLiteral("ordner"), QStringLiteral("Ordner"));
    m_tree->setImageList(m_images);
    TreeNodes *nodes = m_tree->Nodes();
    nodes->add(QStringLiteral("ANFANG"), QStringLiteral("Anfang"), QStringLiteral("ordner"));
    nodes->add(QStringLiteral("ANFANG"), tvwChild, QStringLiteral("MITTE"), QStringLiteral("Mitte"));
    nodes->add(QStringLiteral("MITTE"), tvwChild, QStringLiteral("ENDE"), QStringLiteral("Ende"));
    nodes->add(QStringLiteral("ANFANG"), tvwChild, QStringLiteral("ZWEIG"), QStringLiteral("Zweig"));
    nodes->add(QStringLiteral("SCHLUSS"), QStringLiteral("Schluss"));
    m_window->panel->layout()->addWidget(m_tree);

    m_list = new ListView(m_window->panel);
    m_list->setAccessibleName(QStringLiteral("Liste"));
    m_list->columnHeaders()->add(QStringLiteral("Name"), 120);
    for (const char *name : { "eins.txt", "zwei.txt", "drei.txt" })
        m_list->listItems()->add(QString::fromLatin1(name));
    m_window->panel->layout()->addWidget(m_list);
    QVERIFY(m_window->show());
    m_window->before->setFocus();
    QTRY_COMPARE(focused(), m_window->before);
}

void TstViewAccessibility::cleanup()
{
    m_window.reset();
}

QStringList TstViewAccessibility::shownEntries() const
{
    QStringList names;
    QAccessibleInterface *tree = treeInterface();
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface *entry = tree->child(i);
        names.append(entry->text(QAccessible::Name));
        if (tree->indexOfChild(entry) != i)
            names.append(QStringLiteral("(not child %1)").arg(i));
    }
    return names;
}

void TstViewAccessibility::focusIntoTheTreeEndsOnItsCurrentEntry_data()
{
    QTest::addColumn<bool>("backwards");
    QTest::newRow("Tab") << false;
    QTest::newRow("Backtab") << true;
}

void TstViewAccessibility::focusIntoTheTreeEndsOnItsCurrentEntry()
{
    QFETCH(bool, backwards);
    node("MITTE")->setSelected(true);
    if (backwards) {
        m_list->currentView()->setFocus();
        QTRY_COMPARE(focused(), m_list->currentView());
    }
    AccessibilityEvents heard;
    QTest::keyClick(
        focused(), backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(focused(), m_tree);
    // Qt names the tree, then the entry that has the focus follows it, once
    QTRY_COMPARE(heard.lastFocus().name, QStringLiteral("Mitte"));
    QCOMPARE(heard.lastFocus().role, QAccessible::TreeItem);
    QVERIFY(heard.lastFocus().state.focused);
    QCOMPARE(heard.focusNames(), (QStringList { "Baum", "Mitte" }));
}

void TstViewAccessibility::focusIntoTheTreeWithoutCurrentEntryNamesTheTree()
{
    AccessibilityEvents heard;
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), m_tree);
    QTRY_COMPARE(heard.focusNames(), QStringList { "Baum" });
    // nothing comes after it: the focus stays with the tree until an arrow picks an entry
    QTest::keyClick(m_tree, Qt::Key_Down);
    QTRY_COMPARE(heard.focusNames(), (QStringList { "Baum", "Anfang" }));
}

void TstViewAccessibility::movingInTheTreeFocusesTheEntryWithItsLevel()
{
    node("ANFANG")->setExpanded(true);
    node("MITTE")->setExpanded(true);
    node("ANFANG")->setSelected(true);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), m_tree);
    AccessibilityEvents heard;
    const struct {
        Qt::Key key;
        const char *name;
        const char *description;
    } steps[] = { { Qt::Key_Down, "Mitte", "Ebene 2" }, { Qt::Key_Down, "Ende", "Ebene 3" },
        { Qt::Key_Down, "Zweig", "Ebene 2" }, { Qt::Key_Down, "Schluss", "Ebene 1" },
        { Qt::Key_Home, "Anfang", "Ordner, Ebene 1" } };
    for (const auto &step : steps) {
        heard.clear();
        QTest::keyClick(m_tree, step.key);
        QCOMPARE(heard.lastFocus().name, QString::fromLatin1(step.name));
        QCOMPARE(heard.lastFocus().description, QString::fromLatin1(step.description));
        const auto selected = heard.ofType(QAccessible::SelectionAdd);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().name, QString::fromLatin1(step.name));
    }
}

void TstViewAccessibility::entriesAreTheNodesShownWithTheirLevel()
{
    QCOMPARE(shownEntries(), (QStringList { "Anfang", "Schluss" }));
    node("ANFANG")->setExpanded(true);
    QCOMPARE(shownEntries(), (QStringList { "Anfang", "Mitte", "Zweig", "Schluss" }));
    node("MITTE")->setExpanded(true);
    QCOMPARE(shownEntries(), (QStringList { "Anfang", "Mitte", "Ende", "Zweig", "Schluss" }));
    QAccessibleInterface *end = treeInterface()->child(2);
    QCOMPARE(end->role(), QAccessible::TreeItem);
    QCOMPARE(end->text(QAccessible::Description), QStringLiteral("Ebene 3"));
    QVERIFY(end->parent() == treeInterface());
    QAccessibleInterface *first = treeInterface()->child(0);
    QCOMPARE(first->text(QAccessible::Description), QStringLiteral("Ordner, Ebene 1"));
    QVERIFY(first->state().expandable);
    QVERIFY(first->state().expanded);
    QVERIFY(!treeInterface()->child(4)->state().expandable);

    // a node added or removed is counted at once; an entry of a removed node is no child any more
    m_tree->Nodes()->add(QStringLiteral("ANFANG"), tvwChild, QStringLiteral("NEU"), QStringLiteral("Neu"));
    QCOMPARE(shownEntries(), (QStringList { "Anfang", "Mitte", "Ende", "Zweig", "Neu", "Schluss" }));
    QVERIFY(m_tree->Nodes()->remove(node("MITTE")->index()));
    QVERIFY(!end->isValid());
    QCOMPARE(treeInterface()->indexOfChild(end), -1);
    QCOMPARE(shownEntries(), (QStringList { "Anfang", "Zweig", "Neu", "Schluss" }));
    node("ANFANG")->setExpanded(false);
    QCOMPARE(shownEntries(), (QStringList { "Anfang", "Schluss" }));
    m_tree->Nodes()->clear();
    QCOMPARE(treeInterface()->childCount(), 0);
}

void TstViewAccessibility::openingAndClosingIsAnnounced_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("expanded"); // the state "Anfang" ends in
    QTest::newRow("Right") << "Right" << true;
    QTest::newRow("plus") << "plus" << true;
    QTest::newRow("asterisk") << "asterisk" << true;
    QTest::newRow("Left") << "Left" << false;
    QTest::newRow("minus") << "minus" << false;
    QTest::newRow("Return") << "Return" << true;
    QTest::newRow("click on the box") << "box" << true;
    QTest::newRow("double-click") << "double-click" << true;
    QTest::newRow("the program") << "code" << true;
}

void TstViewAccessibility::openingAndClosingIsAnnounced()
{
    QFETCH(QString, how);
    QFETCH(bool, expanded);
    TreeNode *first = node("ANFANG");
    const bool closing = how == QLatin1String("Left") || how == QLatin1String("minus");
    first->setExpanded(closing);
    first->setSelected(true);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), m_tree);
    AccessibilityEvents heard;
    const QPoint label = m_tree->labelRect(first).center();
    if (how == QLatin1String("Right"))
        QTest::keyClick(m_tree, Qt::Key_Right);
    else if (how == QLatin1String("plus"))
        QTest::keyClick(m_tree, Qt::Key_Plus);
    else if (how == QLatin1String("asterisk"))
        QTest::keyClick(m_tree, Qt::Key_Asterisk);
    else if (how == QLatin1String("Left"))
        QTest::keyClick(m_tree, Qt::Key_Left);
    else if (how == QLatin1String("minus"))
        QTest::keyClick(m_tree, Qt::Key_Minus);
    else if (how == QLatin1String("Return"))
        QTest::keyClick(m_tree, Qt::Key_Return);
    else if (how == QLatin1String("box"))
        QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, m_tree->buttonRect(first).center());
    else if (how == QLatin1String("double-click"))
        doubleClick(m_tree->viewport(), label);
    else
        first->setExpanded(true);
    QCOMPARE(first->isExpanded(), expanded);

    QList<AccessibilityEvents::Heard> changes;
    for (const AccessibilityEvents::Heard &event : heard.ofType(QAccessible::StateChanged))
        if (event.changed.expanded && event.name == QLatin1String("Anfang"))
            changes.append(event);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().role, QAccessible::TreeItem);
    QCOMPARE(bool(changes.first().state.expanded), expanded);
    QCOMPARE(bool(changes.first().state.collapsed), !expanded);
    if (how == QLatin1String("asterisk")) {
        // every closed node of the branch opens, and each says so
        QCOMPARE(node("MITTE")->isExpanded(), true);
        const auto all = heard.ofType(QAccessible::StateChanged);
        QVERIFY(std::any_of(all.cbegin(), all.cend(),
            [](const AccessibilityEvents::Heard &e) { return e.name == QLatin1String("Mitte"); }));
    }
}

void TstViewAccessibility::labelEditorIsAnEditFieldNamedByTheEntry()
{
    node("ANFANG")->setSelected(true);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), m_tree);
    AccessibilityEvents opening;
    QTest::keyClick(m_tree, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(focused());
    QVERIFY(editor);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(editor);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Anfang"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Anfang"));
    QCOMPARE(editor->selectedText(), QStringLiteral("Anfang"));
    // the field is told as the focus before anything of its text: a screen reader that hears of the
    // text first takes the field for the focus without naming it
    const QList<AccessibilityEvents::Heard> told = opening.all();
    const auto focus = std::find_if(told.cbegin(), told.cend(), [](const AccessibilityEvents::Heard &e) {
        return e.type == QAccessible::Focus && e.role == QAccessible::EditableText;
    });
    const auto text = std::find_if(told.cbegin(), told.cend(), [](const AccessibilityEvents::Heard &e) {
        return e.role == QAccessible::EditableText && e.type != QAccessible::Focus
            && e.value == QLatin1String("Anfang");
    });
    QVERIFY(focus != told.cend());
    QVERIFY(text != told.cend());
    QVERIFY(focus < text);

    // back in the tree after Return, the entry is heard again under its new label
    opening.clear();
    QTest::keyClicks(editor, QStringLiteral("Neu"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(focused(), m_tree);
    QTRY_COMPARE(opening.lastFocus().name, QStringLiteral("Neu"));
    QCOMPARE(opening.lastFocus().role, QAccessible::TreeItem);
}

void TstViewAccessibility::labelEditorGrowsWithItsText()
{
    node("SCHLUSS")->setSelected(true);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTest::keyClick(m_tree, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(focused());
    QVERIFY(editor);
    const int startWidth = editor->width();
    const int room = m_tree->viewport()->width() - editor->x();
    QTest::keyClick(editor, Qt::Key_End);
    const QString longer = QStringLiteral(" und ein langer Name");
    QTest::keyClicks(editor, longer);
    QCOMPARE(editor->text(), QStringLiteral("Schluss") + longer);
    QVERIFY2(editor->width() > startWidth, qPrintable(QString::number(editor->width())));
    QVERIFY(editor->width() <= room);
    // the whole text fits: its first character is still where the box begins
    QVERIFY(editor->fontMetrics().horizontalAdvance(editor->text()) < editor->width());
    // and the caret after its last character is inside the box
    QVERIFY(editor->inputMethodQuery(Qt::ImCursorRectangle).toRect().right() < editor->width());

    // far more than the tree can show: the box stops at the tree's edge
    QTest::keyClicks(editor, QString(80, QLatin1Char('x')));
    QCOMPARE(editor->width(), room);
}

void TstViewAccessibility::focusIntoTheListEndsOnItsCurrentRow_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<bool>("current"); // a row is current before the focus comes
    for (int view = ListView::lvwIcon; view <= ListView::lvwReport; ++view) {
        QTest::addRow("view %d, none current", view) << view << false;
        QTest::addRow("view %d, second row current", view) << view << true;
    }
}

void TstViewAccessibility::focusIntoTheListEndsOnItsCurrentRow()
{
    QFETCH(int, view);
    QFETCH(bool, current);
    m_list->setView(view);
    if (current)
        m_list->setSelectedItem(m_list->listItems()->item(2));
    m_tree->setFocus();
    QTRY_COMPARE(focused(), m_tree);
    AccessibilityEvents heard;
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), m_list->currentView());
    // the row Down moves on from is the one heard: without a current row, the first
    const QString expected = current ? QStringLiteral("zwei.txt") : QStringLiteral("eins.txt");
    QTRY_COMPARE(heard.lastFocus().name, expected);
    QCOMPARE(heard.lastFocus().role, QAccessible::ListItem);
    QCOMPARE(heard.focusNames().count(QStringLiteral("Liste")), 1);
    heard.clear();
    QTest::keyClick(focused(),
        view == ListView::lvwIcon || view == ListView::lvwSmallIcon ? Qt::Key_Right : Qt::Key_Down);
    QCOMPARE(heard.lastFocus().name, current ? QStringLiteral("drei.txt") : QStringLiteral("zwei.txt"));
}

QTEST_MAIN(TstViewAccessibility)
#include "tst_viewaccessibility.moc"
